/*
 * Adapts SettingsState to the toolbar's settings interface. Plain values pass straight through.
 * Tool configurations and shortcuts are copied into the toolbar's own entry types, so callers see
 * only ToolbarPorts types. Its changed signal relays every change notification of the model.
 */
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include "models/SettingsState.h"

namespace pennoxa {

ToolbarSettingsPort::ToolbarSettingsPort(SettingsState& settings, QObject* parent)
    : ToolbarSettings(parent)
    , settings_(settings)
{
    connect(&settings_, &SettingsState::changed, this, &ToolbarSettings::changed);
}

QList<ToolbarToolEntry> ToolbarSettingsPort::toolConfigs() const
{
    // Each call builds a new list in the model's order, disabled entries included; filtering by
    // enabled is left to the caller.
    QList<ToolbarToolEntry> entries;
    for (const ToolConfig& config : settings_.toolConfigs()) {
        entries.append({ config.tool, config.name, config.enabled });
    }
    return entries;
}

QList<ToolbarShortcut> ToolbarSettingsPort::shortcuts() const
{
    // Copies the key text as it is, empty texts included.
    QList<ToolbarShortcut> entries;
    for (const ShortcutConfig& config : settings_.shortcuts()) {
        entries.append({ config.action, config.keyCombo });
    }
    return entries;
}

bool ToolbarSettingsPort::isToolbarHorizontal() const
{
    return settings_.isToolbarHorizontal();
}

QRgb ToolbarSettingsPort::accentColor() const
{
    return settings_.accentColor();
}

QList<QRgb> ToolbarSettingsPort::quickColors() const
{
    return settings_.quickColors();
}

bool ToolbarSettingsPort::mouseWheelToolGroup() const
{
    return settings_.mouseWheelToolGroup();
}

QRgb ToolbarSettingsPort::whiteboardColor() const
{
    return settings_.whiteboardColor();
}

bool ToolbarSettingsPort::isDarkModeActive() const
{
    return settings_.isDarkModeActive();
}

bool ToolbarSettingsPort::rememberContentAfterExit() const
{
    return settings_.rememberContentAfterExit();
}

void ToolbarSettingsPort::setToolbarPosition(QPointF position)
{
    // Stores the position in the settings; the model port's setter is separate.
    settings_.setToolbarPosition(position);
}

void ToolbarSettingsPort::setWhiteboardColor(QRgb color)
{
    settings_.setWhiteboardColor(color);
}

} // namespace pennoxa

/*
 * Declares the adapter from SettingsState to ToolbarSettings, overriding every read and both
 * writes of that interface.
 */
#pragma once

#include "widgets/toolbar/ToolbarPorts.h"

namespace pennoxa {

// A forward declaration is enough; only the .cpp needs the model's definition.
class SettingsState;

// The toolbar's view of the real settings model.
class ToolbarSettingsPort final : public ToolbarSettings {
    Q_OBJECT

public:
    explicit ToolbarSettingsPort(SettingsState& settings, QObject* parent = nullptr);

    QList<ToolbarToolEntry> toolConfigs() const override;
    QList<ToolbarShortcut> shortcuts() const override;
    bool isToolbarHorizontal() const override;
    QRgb accentColor() const override;
    QList<QRgb> quickColors() const override;
    bool mouseWheelToolGroup() const override;
    QRgb whiteboardColor() const override;
    bool isDarkModeActive() const override;
    bool rememberContentAfterExit() const override;

    void setToolbarPosition(QPointF position) override;
    void setWhiteboardColor(QRgb color) override;

private:
    // Held by reference and not owned, so the settings model must outlive the port.
    SettingsState& settings_;
};

} // namespace pennoxa

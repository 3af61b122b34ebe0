#include "screens/HoldToInteract.h"

#include "models/SettingsState.h"
#include "services/KeyCombo.h"

#include <QKeyEvent>

namespace pennoxa {

namespace {

const QString holdAction = QStringLiteral("hold_to_interact");

Qt::KeyboardModifier qtModifier(KeyModifier modifier)
{
    switch (modifier) {
    case KeyModifier::super:
        return Qt::MetaModifier;
    case KeyModifier::control:
        return Qt::ControlModifier;
    case KeyModifier::alt:
        return Qt::AltModifier;
    case KeyModifier::shift:
        return Qt::ShiftModifier;
    }
    return Qt::NoModifier;
}

} // namespace

bool HoldToInteract::isHeld(
    const QString& keyCombo, Qt::KeyboardModifiers modifiers, const QSet<QString>& heldLabels)
{
    if (keyCombo.isEmpty()) {
        return false;
    }
    const QStringList parts = keyCombo.split(QLatin1Char('+'));
    for (const QString& rawPart : parts) {
        const QString part = rawPart.trimmed().toUpper();
        const auto modifier = modifierFromToken(part);
        const bool satisfied
            = modifier ? modifiers.testFlag(qtModifier(*modifier)) : heldLabels.contains(part);
        if (!satisfied) {
            return false;
        }
    }
    return true;
}

HoldToInteract::HoldToInteract(SettingsState& settings, std::function<void(bool)> setActive)
    : settings_(settings)
    , setActive_(std::move(setActive))
{
}

void HoldToInteract::handleKeyEvent(const QKeyEvent& event)
{
    if (const QString label = keyLabel(event.key()); !label.isEmpty()) {
        if (event.type() == QEvent::KeyPress) {
            heldLabels_.insert(label);
        } else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) {
            heldLabels_.remove(label);
        }
    }
    QString keyCombo;
    for (const ShortcutConfig& shortcut : settings_.shortcuts()) {
        if (shortcut.action == holdAction) {
            keyCombo = shortcut.keyCombo;
            break;
        }
    }
    // For a modifier key's own event Qt reports the modifiers as they are after it.
    apply(isHeld(keyCombo, event.modifiers(), heldLabels_));
}

void HoldToInteract::windowBlurred()
{
    heldLabels_.clear();
    apply(false);
}

void HoldToInteract::apply(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    if (setActive_) {
        setActive_(active);
    }
}

} // namespace pennoxa

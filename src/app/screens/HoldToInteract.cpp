/*
 * Tracks the labels of the keys held down and, on each key event, checks whether every
 * '+'-separated token of the "hold_to_interact" shortcut is satisfied, emitting activeChanged only
 * when the answer flips. Modifier tokens are tested against the event's modifiers corrected for
 * the key itself; other tokens are tested against the held labels. Losing the window focus empties
 * the held set and ends the hold.
 */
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

// The modifiers held once the event has happened. The event carries the state from before it, and
// a repeated press of a modifier key must not read as its release.
Qt::KeyboardModifiers modifiersAfter(const QKeyEvent& event)
{
    // The cast calls QInputEvent's modifiers() rather than QKeyEvent's; the flag of the key itself
    // is then set from the event type.
    Qt::KeyboardModifiers modifiers = static_cast<const QInputEvent&>(event).modifiers();
    Qt::KeyboardModifier own = Qt::NoModifier;
    switch (event.key()) {
    case Qt::Key_Control:
        own = Qt::ControlModifier;
        break;
    case Qt::Key_Shift:
        own = Qt::ShiftModifier;
        break;
    case Qt::Key_Alt:
        own = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        own = Qt::MetaModifier;
        break;
    default:
        return modifiers;
    }
    // A press (autorepeat included) sets the flag and a release clears it: releasing Control
    // clears Control even though the event still reports it held.
    modifiers.setFlag(own, event.type() == QEvent::KeyPress);
    return modifiers;
}

} // namespace

bool HoldToInteract::isHeld(
    const QString& keyCombo, Qt::KeyboardModifiers modifiers, const QSet<QString>& heldLabels)
{
    if (keyCombo.isEmpty()) {
        return false;
    }
    // Tokens are trimmed and uppercased, so "ctrl + space" and "CTRL+SPACE" test the same keys.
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

HoldToInteract::HoldToInteract(SettingsState& settings, QObject* parent)
    : QObject(parent)
    , settings_(settings)
{
}

void HoldToInteract::handleKeyEvent(const QKeyEvent& event)
{
    // Keys without a label are not tracked; an autorepeat release is ignored so that a key still
    // held stays in the set.
    if (const QString label = keyLabel(event.key()); !label.isEmpty()) {
        if (event.type() == QEvent::KeyPress) {
            heldLabels_.insert(label);
        } else if (event.type() == QEvent::KeyRelease && !event.isAutoRepeat()) {
            heldLabels_.remove(label);
        }
    }
    QString keyCombo;
    // Read afresh on each event, so an edited combination applies at once; the first matching
    // entry wins, and none leaves the combination empty, so nothing is held.
    for (const ShortcutConfig& shortcut : settings_.shortcuts()) {
        if (shortcut.action == holdAction) {
            keyCombo = shortcut.keyCombo;
            break;
        }
    }
    apply(isHeld(keyCombo, modifiersAfter(event), heldLabels_));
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
    Q_EMIT activeChanged(active);
}

} // namespace pennoxa

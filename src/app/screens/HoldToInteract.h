#pragma once

#include <QSet>
#include <QString>

#include <functional>

class QKeyEvent;

namespace pennoxa {

class SettingsState;

// While every part of the "hold_to_interact" combination is held, the overlay lets the mouse
// through to the windows below. Judged afresh on each key event, so letting go of any part ends it.
class HoldToInteract {
public:
    // Whether the combination is held, given the modifiers down now and the labels of the other
    // keys down now. An empty combination is never held.
    static bool isHeld(
        const QString& keyCombo, Qt::KeyboardModifiers modifiers, const QSet<QString>& heldLabels);

    // setActive hears each change of whether the combination is held; the screen lets the mouse
    // through while it is.
    HoldToInteract(SettingsState& settings, std::function<void(bool)> setActive);

    // Every press, repeat and release of the application; never consumes the event.
    void handleKeyEvent(const QKeyEvent& event);
    // The overlay lost the keyboard focus: the releases will go elsewhere, so nothing counts as held.
    void windowBlurred();

    bool isActive() const { return active_; }

private:
    void apply(bool active);

    SettingsState& settings_;
    std::function<void(bool)> setActive_;
    QSet<QString> heldLabels_;
    bool active_ = false;
};

} // namespace pennoxa

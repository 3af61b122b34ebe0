#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class QKeyEvent;

namespace pennoxa {

class SettingsState;

// While every part of the "hold_to_interact" combination is held, the overlay lets the mouse
// through to the windows below. Judged afresh on each key event, so letting go of any part ends it.
class HoldToInteract : public QObject {
    Q_OBJECT

public:
    // Whether the combination is held, given the modifiers down now and the labels of the other
    // keys down now. An empty combination is never held.
    static bool isHeld(
        const QString& keyCombo, Qt::KeyboardModifiers modifiers, const QSet<QString>& heldLabels);

    explicit HoldToInteract(SettingsState& settings, QObject* parent = nullptr);

    // Every press, repeat and release of the application; never consumes the event.
    void handleKeyEvent(const QKeyEvent& event);
    // The overlay lost the keyboard focus: the releases will go elsewhere, so nothing counts as held.
    void windowBlurred();

    bool isActive() const { return active_; }

Q_SIGNALS:
    // Each change of whether the combination is held; the screen lets the mouse through while it is.
    void activeChanged(bool active);

private:
    void apply(bool active);

    SettingsState& settings_;
    QSet<QString> heldLabels_;
    bool active_ = false;
};

} // namespace pennoxa

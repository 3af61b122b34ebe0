#pragma once

#include <QAbstractNativeEventFilter>

namespace pennoxa::x11 {

// Keeps a key grab from looking like a change of focus. While a global shortcut's key is down the
// server reports the keyboard focus as leaving for the grab and coming back (FocusOut and FocusIn
// in the grab modes); when the key is held longer than Qt's wait for the return (about 100 ms, as
// a person holds Ctrl+Z), Qt deactivates and reactivates the window, which repaints the overlay
// and wakes every focus listener for each press. Focus that really moves, during a grab or
// not, comes in the other modes and passes.
class X11GrabFocusFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

} // namespace pennoxa::x11

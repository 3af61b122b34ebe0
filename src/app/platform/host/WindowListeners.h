#pragma once

#include "platform/WindowFacility.h"

#include <QList>

namespace pennoxa {

// The listeners of an overlay window, told of its events in the order they were added.
class WindowListeners {
public:
    void add(WindowEventListener* listener)
    {
        if (!listeners_.contains(listener)) {
            listeners_.append(listener);
        }
    }
    void remove(WindowEventListener* listener) { listeners_.removeAll(listener); }

    void notify(void (WindowEventListener::*event)())
    {
        // A listener may remove itself, or another, while it is told.
        const auto listeners = listeners_;
        for (WindowEventListener* listener : listeners) {
            if (listeners_.contains(listener)) {
                (listener->*event)();
            }
        }
    }

private:
    QList<WindowEventListener*> listeners_;
};

} // namespace pennoxa

/*
 * Adapts a WindowFacility to the toolbar's desktop interface. It stays registered as the window's
 * listener for its whole lifetime, so focus events can release queued callbacks, and the window
 * must outlive it. Hiding the app and quitting go to callbacks the owner supplies.
 */
#include "widgets/toolbar/ToolbarDesktopPort.h"

namespace pennoxa {

ToolbarDesktopPort::ToolbarDesktopPort(
    WindowFacility& window, std::function<void()> hideApp, std::function<void()> quit)
    : window_(window)
    , hideApp_(std::move(hideApp))
    , quit_(std::move(quit))
{
    window_.addListener(this);
}

ToolbarDesktopPort::~ToolbarDesktopPort()
{
    window_.removeListener(this);
}

bool ToolbarDesktopPort::isWindowFocused() const
{
    return window_.isFocused();
}

void ToolbarDesktopPort::requestFocus(std::function<void()> then)
{
    if (window_.isFocused()) {
        then();
        return;
    }
    waitingForFocus_.append(std::move(then));
    window_.focus();
    // A facility that takes the focus at once may not report it as an event.
    if (window_.isFocused()) {
        onWindowFocus();
    }
}

void ToolbarDesktopPort::onWindowFocus()
{
    // Swapping the queue out first has two effects: a callback that asks for focus again waits for
    // the next focus event, and a nested focus event cannot run any callback twice.
    const QList<std::function<void()>> waiting = std::exchange(waitingForFocus_, {});
    for (const auto& then : waiting) {
        then();
    }
}

void ToolbarDesktopPort::hideApp()
{
    if (hideApp_) {
        hideApp_();
    }
}

void ToolbarDesktopPort::hideWindow()
{
    window_.hide();
}

void ToolbarDesktopPort::destroyWindowAndExit()
{
    if (quit_) {
        quit_();
    }
}

} // namespace pennoxa

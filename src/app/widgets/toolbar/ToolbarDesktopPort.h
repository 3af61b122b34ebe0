#pragma once

#include "platform/WindowFacility.h"
#include "widgets/toolbar/ToolbarPorts.h"

#include <QList>

namespace pennoxa {

// The toolbar's view of the overlay window. Hiding to the tray and ending the process are the
// owner's, since they involve more than the window.
class ToolbarDesktopPort final : public ToolbarDesktop, private WindowEventListener {
public:
    ToolbarDesktopPort(WindowFacility& window, std::function<void()> hideApp, std::function<void()> quit);
    ~ToolbarDesktopPort() override;

    bool isWindowFocused() const override;
    void requestFocus(std::function<void()> then) override;
    void hideApp() override;
    void hideWindow() override;
    void destroyWindowAndExit() override;

private:
    void onWindowFocus() override;
    void onWindowBlur() override { }
    void onWindowClose() override { }
    void onWindowRestore() override { }

    WindowFacility& window_;
    std::function<void()> hideApp_;
    std::function<void()> quit_;
    QList<std::function<void()>> waitingForFocus_;
};

} // namespace pennoxa

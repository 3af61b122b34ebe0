/*
 * Adapts a WindowFacility to TrayService::Window by forwarding each call to the facility method of
 * the same name with the same argument. The port keeps a reference, so the facility has to outlive
 * it.
 */
#pragma once

#include "platform/WindowFacility.h"
#include "services/TrayService.h"

namespace pennoxa {

// The tray's view of the overlay window.
class TrayWindowPort final : public TrayService::Window {
public:
    explicit TrayWindowPort(WindowFacility& window)
        : window_(window)
    {
    }

    void show() override { window_.show(); }
    void hide() override { window_.hide(); }
    void focus() override { window_.focus(); }
    void setBounds(const QRectF& bounds) override { window_.setBounds(bounds); }
    void setAlwaysOnTop(bool onTop) override { window_.setAlwaysOnTop(onTop); }
    void setVisibleOnAllWorkspaces(bool visible) override { window_.setVisibleOnAllWorkspaces(visible); }

private:
    WindowFacility& window_;
};

} // namespace pennoxa

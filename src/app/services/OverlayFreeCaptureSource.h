/*
 * Adapts the screenshot service to the DesktopCaptureSource interface. Each request is forwarded,
 * with its answer callback moved along, to the service's overlay-free capture of the same form.
 * The service is held by reference, so it must outlive this adapter.
 */
#pragma once

#include "platform/DesktopCaptureSource.h"
#include "services/ScreenshotService.h"

namespace pennoxa {

// The annotation model's desktop pictures, taken by the screenshot service.
class OverlayFreeCaptureSource final : public DesktopCaptureSource {
public:
    explicit OverlayFreeCaptureSource(ScreenshotService& screenshots)
        : screenshots_(screenshots)
    {
    }

    void captureDesktopImage(ImageAnswer done) override
    {
        screenshots_.captureOverlaySnapshotImage(std::move(done));
    }
    void captureDesktopToFile(const QString& folder, FileAnswer done) override
    {
        screenshots_.captureOverlaySnapshotToFile(folder, std::move(done));
    }

private:
    ScreenshotService& screenshots_;
};

} // namespace pennoxa

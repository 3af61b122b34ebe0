#pragma once

#include "platform/DesktopCaptureSource.h"
#include "services/ScreenshotService.h"

namespace pennoxa {

// The annotation model's desktop pictures, taken by the screenshot service.
class OverlayFreeCaptureSource final : public DesktopCaptureSource {
public:
    void captureDesktopImage(ImageAnswer done) override
    {
        ScreenshotService::captureOverlaySnapshotImage(std::move(done));
    }
    void captureDesktopToFile(const QString& folder, FileAnswer done) override
    {
        ScreenshotService::captureOverlaySnapshotToFile(folder, std::move(done));
    }
};

} // namespace pennoxa

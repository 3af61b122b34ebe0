#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace pennoxa {

// A picture of the desktop under the overlay, without the overlay's own pixels. The screenshot
// service implements it; the annotation model only asks. Each answer arrives once, on the UI
// loop, possibly before the call returns.
class DesktopCaptureSource {
public:
    using ImageAnswer = std::function<void(QImage)>;
    using FileAnswer = std::function<void(std::optional<QString>)>;

    virtual ~DesktopCaptureSource() = default;

    // A null image when the capture fails.
    virtual void captureDesktopImage(ImageAnswer done) = 0;
    // The path of a new PNG file in folder, or nothing when the capture fails.
    virtual void captureDesktopToFile(const QString& folder, FileAnswer done) = 0;
};

} // namespace pennoxa

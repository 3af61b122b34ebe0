#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace pennoxa {

// A picture of the desktop under the overlay, without the overlay's own pixels. The screenshot
// service implements it; the annotation model only asks.
class DesktopCaptureSource {
public:
    virtual ~DesktopCaptureSource() = default;

    // A null image when the capture fails.
    virtual QImage captureDesktopImage() = 0;
    // The path of a new PNG file in folder, or nothing when the capture fails.
    virtual std::optional<QString> captureDesktopToFile(const QString& folder) = 0;
};

} // namespace pennoxa

#include "screens/OverlayScreenCapture.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "platform/ScreenCaptureFacility.h"
#include "screens/OverlayScreen.h"

#include <QPainter>

namespace pennoxa {

OverlayScreenCapture::OverlayScreenCapture(ScreenCaptureFacility* facility, OverlayScreen& overlay)
    : facility_(facility)
    , overlay_(&overlay)
{
}

bool OverlayScreenCapture::canCapture() const
{
    return facility_ != nullptr && overlay_;
}

QImage OverlayScreenCapture::grabScreen(QString* error)
{
    if (!canCapture()) {
        *error = QStringLiteral("screen capture is not available");
        return {};
    }
    const QImage desktop = facility_->captureScreens(error);
    if (desktop.isNull()) {
        return {};
    }
    return compose(desktop, overlay_->renderAnnotations(desktop.size()));
}

void OverlayScreenCapture::selectRegion(const QImage& frozen, std::function<void(std::optional<QRect>)> done)
{
    if (!overlay_) {
        done(std::nullopt);
        return;
    }
    overlay_->selectRegion(frozen, std::move(done));
}

QImage OverlayScreenCapture::compose(const QImage& desktop, const QImage& annotations)
{
    QImage result = desktop.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&result);
    painter.drawImage(QPoint(0, 0), annotations);
    painter.end();
    return result;
}

} // namespace pennoxa

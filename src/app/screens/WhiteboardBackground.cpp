/*
 * Paints the whiteboard background. The constructor ties the fade animation to the opacity and
 * visibility, and the settings' change signal to onSettingsChanged, which rebuilds the areas only
 * when the chosen display ids or the display refresh count change. An area is either a display's
 * bounds moved into overlay coordinates, or an empty entry meaning the whole widget. setShown
 * restarts the fade from the current opacity.
 */
#include "screens/WhiteboardBackground.h"

#include "models/SettingsState.h"
#include "platform/Log.h"
#include "services/MultiMonitorService.h"

#include <QPainter>
#include <QTimer>

#include <exception>

namespace pennoxa {

namespace {

// The id that selects every display instead of a list of indices.
const QString allDisplays = QStringLiteral("all");

QList<std::optional<QRectF>> wholeOverlay()
{
    return { std::nullopt };
}

} // namespace

WhiteboardBackground::WhiteboardBackground(
    SettingsState& settings, const MultiMonitorService& displays, QWidget* parent)
    : QWidget(parent)
    , settings_(&settings)
    , displays_(displays)
{
    // Pointer events pass through to the canvas and widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    fade_.setDuration(fadeMs);
    connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        // At zero opacity the widget is hidden, so a fully faded background takes no part in
        // painting.
        setVisible(opacity_ > 0.0);
        update();
    });
    connect(&settings, &SettingsState::changed, this, &WhiteboardBackground::onSettingsChanged);
    // lastIds_ starts empty, so this first call always computes the areas.
    onSettingsChanged();
    // Starts hidden to match the initial opacity of 0.
    hide();
}

void WhiteboardBackground::setShown(bool shown)
{
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    // Restarting from the current opacity lets a reversal mid-fade continue smoothly, e.g. from
    // 0.4 down to 0 over the full 200 ms.
    fade_.stop();
    fade_.setStartValue(opacity_);
    fade_.setEndValue(shown ? 1.0 : 0.0);
    fade_.start();
}

void WhiteboardBackground::onSettingsChanged()
{
    if (!settings_) {
        return;
    }
    // The repaint comes before the comparison because a change of colour alone leaves the ids and
    // refresh count unchanged.
    update(); // the colour may have changed
    const QStringList ids = settings_->whiteboardMonitorIds();
    const int refresh = settings_->displayRefreshCount();
    if (lastIds_ == ids && lastRefresh_ == refresh) {
        return;
    }
    lastIds_ = ids;
    lastRefresh_ = refresh;
    areas_ = ids.contains(allDisplays) ? wholeOverlay() : fetchAndValidateRects(ids);
}

QList<std::optional<QRectF>> WhiteboardBackground::fetchAndValidateRects(const QStringList& ids)
{
    try {
        const qsizetype displays = displays_.getAllDisplays().size();
        const QList<QRectF> bounds = displays_.getAllDisplayBounds();
        const QPointF offset = displays_.getTotalOffset();
        QList<std::optional<QRectF>> rects;
        for (const QString& id : ids) {
            bool parsed = false;
            const int index = id.toInt(&parsed);
            // A single id that is not a number, or is outside either the display list or the
            // bounds list, discards every area.
            if (!parsed || index < 0 || index >= displays || index >= bounds.size()) {
                // A display that is gone: back to every display, once this change has settled.
                QTimer::singleShot(0, this, [this] {
                    if (settings_) {
                        settings_->toggleWhiteboardMonitorId(allDisplays);
                    }
                });
                return wholeOverlay();
            }
            // Display bounds are shifted by the total offset: with offset (-1920, 0), bounds at
            // (-1920, 0) land at (0, 0).
            rects.append(bounds[index].translated(-offset));
        }
        return rects;
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("Error getting monitor rects: "), QString::fromUtf8(error.what()));
        return wholeOverlay();
    }
}

void WhiteboardBackground::paintEvent(QPaintEvent*)
{
    if (!settings_ || opacity_ <= 0.0) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(opacity_);
    const QColor color = QColor::fromRgba(settings_->whiteboardColor());
    for (const auto& area : areas_) {
        // An empty entry fills the whole widget.
        painter.fillRect(area ? *area : QRectF(rect()), color);
    }
}

} // namespace pennoxa

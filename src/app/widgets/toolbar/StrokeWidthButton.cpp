/*
 * Shows the stroke width as a dot in the current colour and offers the preset widths in a popup
 * and through the mouse wheel. setWidthAndColor stores the state, repaints and rebuilds the popup
 * so its selection mark and preview dots follow. Choosing a preset or turning the wheel only
 * reports a width through the callback. The button's own width changes only through
 * setWidthAndColor. The StrokeOption rows and the button share paintDot.
 */
#include "widgets/toolbar/StrokeWidthButton.h"

#include "widgets/color/ColorRules.h"
#include "widgets/common/PressableWidget.h"
#include "widgets/common/WheelDelta.h"
#include "widgets/toolbar/ToolGroups.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

void paintDot(QPainter& painter, const QPointF& centre, double diameter, QRgb color)
{
    painter.setBrush(QColor::fromRgba(color));
    // Colours with luminance above 0.9 get a half-transparent grey outline; all others are drawn
    // without a pen.
    if (relativeLuminance(color) > 0.9) {
        painter.setPen(QPen(withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.5), 1));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

// One preset row of the popup: a preview dot, the label, the selection mark.
class StrokeOption : public PressableWidget {
public:
    StrokeOption(const StrokePreset& preset, bool selected, QRgb color, const ToolbarLook& look,
        std::function<void()> onTap)
        : preset_(preset)
        , selected_(selected)
        , color_(color)
        , look_(look)
        , onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("strokeOption"));
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setPixelSize(13);
        f.setWeight(selected_ ? QFont::DemiBold : QFont::Normal);
        setFont(f);
        // A 24-pixel preview square plus 8 pixels of padding above and below gives a 40-pixel row.
        setFixedHeight(24 + 2 * pad);
    }

    double presetWidth() const { return preset_.width; }
    bool isSelected() const { return selected_; }

protected:
    void pressed() override { onTap_(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        if (selected_) {
            painter.fillPath(path, look_.accentAt(0.15));
        } else if (isHovered()) {
            painter.fillPath(path, look_.rowHover());
        }
        const QRectF preview(pad, pad, 24, 24);
        // The preview uses the preset width itself, clamped to 4..20, so X-Small shows 4 and
        // X-Large shows 20, unlike the button's dotDiameter scale.
        paintDot(painter, preview.center(), qBound(4.0, preset_.width, 20.0), color_);
        painter.setPen(selected_ ? QColor::fromRgb(look_.accent) : look_.rowText());
        // The text starts 12 pixels right of the preview, at 8 + 24 + 12 = 44, and runs to the
        // right edge.
        painter.drawText(QRect(pad + 24 + 12, 0, width() - pad - 36, height()),
            Qt::AlignVCenter | Qt::AlignLeft, QString::fromLatin1(preset_.label));
    }

private:
    static constexpr int pad = 8;
    StrokePreset preset_;
    bool selected_;
    QRgb color_;
    ToolbarLook look_;
    std::function<void()> onTap_;
};

} // namespace

StrokeWidthButton::StrokeWidthButton(QWidget* parent)
    : PopupButton(parent)
{
    setObjectName(QStringLiteral("strokeWidthButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setMenuId(QStringLiteral("stroke_width"));
}

double StrokeWidthButton::dotDiameter(double width)
{
    // Divides by 1.5 and clamps to 6..20: width 12 gives 8, 24 gives 16, and 4 gives 2.67, raised
    // to 6.
    return qBound(6.0, width / 1.5, 20.0);
}

void StrokeWidthButton::setWidthAndColor(double width, QRgb color)
{
    // Unchanged input skips both the repaint and the popup rebuild.
    if (width_ == width && color_ == color) {
        return;
    }
    width_ = width;
    color_ = color;
    update();
    rebuildPopup();
}

QWidget* StrokeWidthButton::buildPopupContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QPointer<StrokeWidthButton> self(this);
    for (const auto& preset : strokePresets()) {
        const double width = preset.width;
        // A row is marked selected only when the current width equals its preset exactly; a width
        // between presets marks none.
        layout->addWidget(new StrokeOption(preset, width_ == width, color_, look(), [self, width] {
            if (self) {
                self->choose(width);
            }
        }));
    }
    return content;
}

void StrokeWidthButton::choose(double width)
{
    // Reports the width first, then closes the popup; width_ is left for setWidthAndColor to
    // change.
    if (onWidthChanged_) {
        onWidthChanged_(width);
    }
    removeOverlay();
}

void StrokeWidthButton::wheelEvent(QWheelEvent* event)
{
    // Accepted even when the width does not change, so the wheel event never reaches the parent.
    event->accept();
    const double next = wheelStepStrokeWidth(width_, scrollDownDelta(*event));
    // At the smallest or largest preset the step returns the same width, and no callback fires.
    if (next != width_ && onWidthChanged_) {
        onWidthChanged_(next);
    }
}

void StrokeWidthButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(4, 1, -4, -1);
    QPainterPath path;
    path.addRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QColor grey(0x9E, 0x9E, 0x9E);
    // An open popup gets a stronger fill plus a 1-pixel outline; the path is inset half a pixel so
    // that outline lands on whole pixels.
    if (isPopupOpen()) {
        painter.fillPath(path, withAlpha(grey, 0.15));
        painter.setPen(QPen(withAlpha(grey, 0.2), 1));
        painter.drawPath(path);
    } else if (isHovered()) {
        painter.fillPath(path, withAlpha(grey, 0.1));
    }
    paintDot(painter, cell.center(), dotDiameter(width_), color_);

    painter.setPen(Qt::NoPen);
    painter.setBrush(look().menuDot());
    // A 5-pixel dot in the look's menu-dot colour, 5 pixels in from the cell's right edge and 4
    // down from its top.
    painter.drawEllipse(QRectF(cell.right() - 5 - 5, cell.top() + 4, 5, 5));
}

} // namespace pennoxa

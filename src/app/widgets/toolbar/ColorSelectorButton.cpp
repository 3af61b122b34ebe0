/*
 * A toolbar button that shows the current colour as a rounded swatch and opens a popup holding a
 * colour grid and a "More Colors" button. A grid pick reports the colour through onColorSelected_
 * and closes the popup. "More Colors" closes the popup, marks a menu as open and opens a picker
 * dialog. When the dialog finishes, it reports any chosen colour and then runs the matching
 * menu-close callback. Popup callbacks hold the button through a guarded pointer, so they do
 * nothing once it is destroyed.
 */
#include "widgets/toolbar/ColorSelectorButton.h"

#include "widgets/color/ColorPickerDialog.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/common/PressableWidget.h"
#include "widgets/common/SoftShadow.h"
#include "widgets/toolbar/ColorGrid.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

// The full-width rainbow button under the grid.
class MoreColorsButton : public PressableWidget {
public:
    explicit MoreColorsButton(std::function<void()> onTap)
        : onTap_(std::move(onTap))
    {
        setObjectName(QStringLiteral("moreColorsButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(32);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Medium);
        setFont(f);
    }

protected:
    // Each press runs the tap callback straight away.
    void pressed() override { onTap_(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient rainbow(0, 0, width(), 0);
        const QList<QColor> stops { QColor(0xEF, 0x44, 0x44), QColor(0xF9, 0x73, 0x16),
            QColor(0xEA, 0xB3, 0x08), QColor(0x22, 0xC5, 0x5E), QColor(0x3B, 0x82, 0xF6),
            QColor(0xA8, 0x55, 0xF7) };
        // The stops are spread evenly from 0 to 1, so the six colours land at 0, 0.2, 0.4, 0.6,
        // 0.8 and 1.
        for (int i = 0; i < stops.size(); ++i) {
            rainbow.setColorAt(qreal(i) / (stops.size() - 1), stops.at(i));
        }
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, rainbow);
        if (isHovered()) {
            // On hover, a translucent white wash lightens the whole button.
            painter.fillPath(path, QColor(255, 255, 255, 40));
        }
        const QString text = QStringLiteral("More Colors");
        const int textWidth = fontMetrics().horizontalAdvance(text);
        // The icon (14) and gap (8) come before the text, and the whole block is centred, so the
        // text starts 22 pixels after the icon's left edge.
        const qreal contentWidth = 14 + 8 + textWidth;
        const qreal left = (width() - contentWidth) / 2;
        outline_icons::paint(
            painter, QStringLiteral("color-picker"), QRectF(left, 0, 14, height()), Qt::white, 14);
        painter.setPen(Qt::white);
        painter.drawText(
            QRectF(left + 22, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    }

private:
    std::function<void()> onTap_;
};

} // namespace

// A shared static list of 32 colours, which the grid shows as eight rows of four.
const QList<QRgb>& ColorSelectorButton::gridColors()
{
    static const QList<QRgb> colors {
        0xFF1F1F1F, 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B, //
        0xFFDC2626, 0xFF00D4FF, 0xFF0EA5E9, 0xFF2563EB, //
        0xFF4F46E5, 0xFF7C3AED, 0xFF9333EA, 0xFFDB2777, //
        0xFFF43F5E, 0xFFFB7185, 0xFFF97316, 0xFFFACC15, //
        0xFFA3E635, 0xFF22C55E, 0xFF10B981, 0xFF0D9488, //
        0xFF14B8A6, 0xFF5EEAD4, 0xFFE5E7EB, 0xFF9CA3AF, //
        0xFF6B7280, 0xFF374151, 0xFF111827, 0xFFF3E8FF, //
        0xFFECFEFF, 0xFFFFFBEB, 0xFFF1F5F9, 0xFFEFF6FF, //
    };
    return colors;
}

ColorSelectorButton::ColorSelectorButton(QWidget* parent)
    : PopupButton(parent)
{
    setObjectName(QStringLiteral("colorSelectorButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setMenuId(QStringLiteral("color_selector"));
}

void ColorSelectorButton::setColor(QRgb color)
{
    // An unchanged colour skips both the repaint and the popup rebuild.
    if (color_ == color) {
        return;
    }
    color_ = color;
    update();
    // The grid copies the selected colour when it is built, so the popup is rebuilt to move its
    // check mark.
    rebuildPopup();
}

ColorSelectorButton::Border ColorSelectorButton::border() const
{
    // The button counts as lit while hovered or while its popup is open.
    const bool lit = isHovered() || isPopupOpen();
    // This exact colour always keeps a light grey border that thickens to 2 when lit. Other
    // colours get a darker 2-pixel border when lit and a faint 1-pixel one otherwise.
    if (color_ == 0xFFFFFFFF) {
        return { lit ? 2.0 : 1.0, QColor(0xE0, 0xE0, 0xE0) };
    }
    if (lit) {
        return { 2, QColor(0x75, 0x75, 0x75) };
    }
    return { 1, withAlpha(QColor(0x9E, 0x9E, 0x9E), 0.3) };
}

QWidget* ColorSelectorButton::buildPopupContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QPointer<ColorSelectorButton> self(this);
    layout->addWidget(new ColorGrid(gridColors(), color_, look(), [self](QRgb color) {
        if (self) {
            self->choose(color);
        }
    }));
    layout->addWidget(new MoreColorsButton([self] {
        if (self) {
            self->openMoreColors();
        }
    }));
    return content;
}

void ColorSelectorButton::choose(QRgb color)
{
    if (onColorSelected_) {
        onColorSelected_(color);
    }
    removeOverlay();
}

void ColorSelectorButton::openMoreColors()
{
    // The popup is removed before the dialog opens. notifyMenuOpened is paired with the closed
    // callback that done runs.
    removeOverlay();
    notifyMenuOpened();
    QPointer<ColorSelectorButton> self(this);
    // The close must balance the open even when the toolbar went away meanwhile.
    const auto done = [self, closed = menuClosedCallback()](std::optional<QRgb> picked) {
        // A colour is reported only when the dialog returned one and the button still exists; the
        // close callback still runs when it is set.
        if (picked && self && self->onColorSelected_) {
            self->onColorSelected_(*picked);
        }
        if (closed) {
            closed();
        }
    };
    // When an opener has been injected, it is used instead of the toolbar variant of the picker
    // dialog.
    if (openDialog_) {
        openDialog_(color_, done);
    } else {
        ColorPickerDialog::openToolbarVariant(this, color_, look().dark, look().accent, done);
    }
}

void ColorSelectorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cell = QRectF(rect()).adjusted(4, 1, -4, -1);
    // A glow in the current colour at half alpha.
    paintBoxShadow(painter, cell, 6, BoxShadow { withAlpha(QColor::fromRgb(color_), 0.5), 0, 6, {} });
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color_));
    painter.drawRoundedRect(cell, 6, 6);
    const Border frame = border();
    // The border stroke is inset by half its width, with the radius reduced to match, so a 2-pixel
    // border stays inside the swatch edge.
    const qreal inset = frame.width / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(frame.color, frame.width));
    painter.drawRoundedRect(cell.adjusted(inset, inset, -inset, -inset), 6 - inset, 6 - inset);
}

} // namespace pennoxa

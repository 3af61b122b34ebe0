/*
 * Provides the shared swatch list and the palette editors used on the Colors page. PaletteEditor
 * lays out a row of circles, paints each one from colorAt and labelAt, and opens the colour picker
 * on a left click. Its subclasses decide how many circles there are and read and write their
 * colours through the settings. A pick is stored only when a colour was chosen and the editor
 * still exists.
 */
#include "widgets/settings/PaletteEditors.h"

#include "models/SettingsState.h"
#include "widgets/color/ColorPickerDialog.h"
#include "widgets/color/ColorRules.h"

#include <QMouseEvent>
#include <QPainter>

namespace pennoxa {

namespace {

constexpr int diameter = 40;
constexpr int gap = 16;
constexpr int margin = 6; // room for the ring and the shadow

} // namespace

const QList<QRgb>& paletteSwatchColors()
{
    // The list is built on the first call; the picker receives these colours in this order.
    static const QList<QRgb> colors { 0xFF1F1F1F, 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B, 0xFFDC2626, 0xFF00D4FF,
        0xFF0EA5E9, 0xFF2563EB, 0xFF4F46E5, 0xFF7C3AED, 0xFF9333EA, 0xFFDB2777, 0xFFF43F5E, 0xFFFB7185,
        0xFFF97316, 0xFFFACC15, 0xFFA3E635, 0xFF22C55E, 0xFF10B981, 0xFF0D9488, 0xFF14B8A6, 0xFF5EEAD4,
        0xFFE5E7EB, 0xFF9CA3AF, 0xFF6B7280, 0xFF374151, 0xFF111827, 0xFFF3E8FF, 0xFFECFEFF, 0xFFFFFBEB,
        0xFFF1F5F9, 0xFFEFF6FF };
    return colors;
}

// Pairs each colour with an empty name, keeping the order, in the shape the picker takes.
QList<QPair<QRgb, QString>> customSwatches(const QList<QRgb>& colors)
{
    QList<QPair<QRgb, QString>> swatches;
    for (const QRgb color : colors) {
        swatches.append({ color, QString() });
    }
    return swatches;
}

PaletteEditor::PaletteEditor(SettingsContext context, QList<QRgb> swatchColors, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
    , swatchColors_(std::move(swatchColors))
{
    setCursor(Qt::PointingHandCursor);
    // The height is 40 + 2 × 6 = 52, and the minimum width fits four circles with their gaps: 4 ×
    // 56 + 12 = 236.
    setFixedHeight(diameter + 2 * margin);
    setMinimumWidth(4 * (diameter + gap) + 2 * margin);
}

QRect PaletteEditor::circleRect(int index) const
{
    return { margin + index * (diameter + gap), margin, diameter, diameter };
}

int PaletteEditor::circleAt(QPoint point) const
{
    for (int i = 0; i < circleCount(); ++i) {
        const QPointF center = QRectF(circleRect(i)).center();
        const QPointF offset = QPointF(point) - center;
        // The hit test compares the distance from the centre with the radius of 20, so square
        // corners and the gaps between circles return -1.
        if (offset.x() * offset.x() + offset.y() * offset.y() <= (diameter / 2.0) * (diameter / 2.0)) {
            return i;
        }
    }
    return -1;
}

void PaletteEditor::openPicker(int index)
{
    if (!context_.settings) {
        return;
    }
    // The opened callback runs before the dialog appears. The closed callback is copied out so the
    // result handler can still call it after the editor is gone.
    if (context_.onDialogOpened) {
        context_.onDialogOpened();
    }
    const QPointer<PaletteEditor> self(this);
    const auto onDialogClosed = context_.onDialogClosed;
    ColorPickerDialog::openSettingsVariant(this, customSwatches(swatchColors_), colorAt(index),
        context_.settings->isDarkModeActive(), context_.settings->accentColor(), titleFor(index),
        [self, index, onDialogClosed](std::optional<QRgb> color) {
            // A cancelled pick or a deleted editor stores nothing, but onDialogClosed runs in both
            // cases.
            if (color && self) {
                self->store(index, *color);
                self->update();
            }
            if (onDialogClosed) {
                onDialogClosed();
            }
        });
}

void PaletteEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_.look->dark;
    for (int i = 0; i < circleCount(); ++i) {
        const QRectF circle = circleRect(i);
        const QRgb color = colorAt(i);
        painter.setPen(Qt::NoPen);
        // The shadow is the same circle moved 2 pixels down and grown 1 pixel each way, darker on
        // a dark look.
        painter.setBrush(QColor(0, 0, 0, dark ? 70 : 35));
        painter.drawEllipse(circle.translated(0, 2).adjusted(-1, -1, 1, 1));
        painter.setBrush(QColor::fromRgba(color));
        painter.setPen(QPen(dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0xBD, 0xBD, 0xBD), 2));
        painter.drawEllipse(circle);
        const QString label = labelAt(i);
        if (!label.isEmpty()) {
            QFont font = this->font();
            font.setPixelSize(14);
            font.setBold(true);
            painter.setFont(font);
            // Labels are translucent black on fills with luminance above 0.5, and white otherwise.
            painter.setPen(relativeLuminance(color) > 0.5 ? QColor(0, 0, 0, 138) : QColor(Qt::white));
            painter.drawText(circle, Qt::AlignCenter, label);
        }
    }
}

void PaletteEditor::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a circle opens the picker; every other press goes on to QWidget.
    const int index = event->button() == Qt::LeftButton ? circleAt(event->position().toPoint()) : -1;
    if (index >= 0) {
        openPicker(index);
        return;
    }
    QWidget::mousePressEvent(event);
}

QRgb DefaultColorEditor::colorAt(int) const
{
    // The index is ignored; the value is the settings' default colour, or 0 when there are no
    // settings.
    return context().settings ? context().settings->defaultColor() : 0;
}

void DefaultColorEditor::store(int, QRgb color)
{
    if (context().settings) {
        context().settings->setDefaultColor(color);
    }
}

int QuickPaletteEditor::circleCount() const
{
    // Without settings the count is 0, so nothing is painted or hit.
    return context().settings ? static_cast<int>(context().settings->quickColors().size()) : 0;
}

QRgb QuickPaletteEditor::colorAt(int index) const
{
    // QList::value returns 0 for an index outside the list.
    return context().settings->quickColors().value(index);
}

void QuickPaletteEditor::store(int index, QRgb color)
{
    if (context().settings) {
        context().settings->setQuickPaletteColor(index, color);
    }
}

} // namespace pennoxa

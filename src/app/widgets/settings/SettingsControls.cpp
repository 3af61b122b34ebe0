/*
 * Implements the hand-painted settings controls: each widget draws itself in paintEvent with
 * QPainter, taking colours from a SettingsLook it holds by reference, so that look must outlive
 * the control. The buttons derive from QAbstractButton and lean on its click and check handling.
 * SegmentedChoice only emits optionTapped with the hit index and leaves the selection change to
 * whoever calls setSelected. SettingsCard stacks rows in a zero-spacing column with a divider
 * before each row after the first, and the free helpers give labels a role for the look's style
 * sheet and draw the rounded card frame.
 */
#include "widgets/settings/SettingsControls.h"

#include "widgets/color/ColorRules.h"
#include "widgets/common/OutlineIcons.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace pennoxa {

QLabel* roleLabel(const QString& text, const char* role, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The style sheet's QLabel[role="..."] selectors match on this property.
    label->setProperty("role", QString::fromLatin1(role));
    return label;
}

void paintCard(QPainter& painter, const QRect& bounds, qreal radius, const QColor& fill, const QColor& border)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the hairline stays sharp and
    // inside bounds.
    painter.drawRoundedRect(QRectF(bounds).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

ToggleSwitch::ToggleSwitch(const SettingsLook& look, QWidget* parent)
    : QAbstractButton(parent)
    , look_(look)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track is inset 1 pixel on the sides and 2 at top and bottom: the 38 by 22 widget gets a
    // 36 by 18 track at (1, 2), and half its height as radius makes a pill.
    const QRectF track = QRectF(rect()).adjusted(1, 2, -1, -2);
    const QColor off = look_.dark ? QColor(0x55, 0x55, 0x5C) : QColor(0xC8, 0xCB, 0xD0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? QColor::fromRgba(look_.accent) : off);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob sits 2 pixels inside the track: 18 minus 4 gives 14, at x 3 when off and at 37
    // minus 2 minus 14, so 21, when on.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

SwitchRow::SwitchRow(
    const QString& label, const QString& description, const SettingsLook& look, QWidget* parent)
    : QWidget(parent)
    , label_(label)
    , toggle_(new ToggleSwitch(look, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(roleLabel(label, "label"));
    auto* descriptionLabel = roleLabel(description, "description");
    descriptionLabel->setWordWrap(true);
    texts->addWidget(descriptionLabel);
    layout->addLayout(texts, 1);
    layout->addWidget(toggle_, 0, Qt::AlignVCenter);
    // The switch has no text of its own, so it takes the row label as its accessible name.
    toggle_->setAccessibleName(label);
}

SettingsCard::SettingsCard(const SettingsLook& look, QWidget* parent)
    : QFrame(parent)
    , look_(look)
    , body_(new QVBoxLayout(this))
{
    body_->setContentsMargins(0, 4, 0, 4);
    body_->setSpacing(0);
}

void SettingsCard::addRow(QWidget* row)
{
    // A divider goes in only between rows, never above the first one or after the last.
    if (rows_ > 0) {
        addDivider();
    }
    body_->addWidget(row);
    ++rows_;
}

void SettingsCard::addDivider()
{
    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setObjectName(QStringLiteral("divider"));
    line->setAutoFillBackground(false);
    line->setAttribute(Qt::WA_StyledBackground, true);
    line->setStyleSheet(QStringLiteral("background: %1; margin: 0 16px;").arg(look_.divider().name()));
    body_->addWidget(line);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCard(painter, rect(), 12, look_.card(), look_.border());
}

SegmentedChoice::SegmentedChoice(QList<Option> options, const SettingsLook& look, QWidget* parent)
    : QWidget(parent)
    , options_(std::move(options))
    , look_(look)
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SegmentedChoice::sizeHint() const
{
    // Each option asks for 120 pixels, so two options give a 240 by 40 hint.
    return { 120 * static_cast<int>(options_.size()), 40 };
}

void SegmentedChoice::setSelected(int index)
{
    if (selected_ != index) {
        selected_ = index;
        update();
    }
}

QRect SegmentedChoice::optionRect(int index) const
{
    // The count is at least 1 so an empty option list cannot divide by zero.
    const int count = std::max<int>(1, options_.size());
    const QRect inner = rect().adjusted(3, 3, -3, -3);
    // Integer division leaves the remainder unused at the right: an inner width of 241 with two
    // options gives two 120-pixel segments.
    const int width = inner.width() / count;
    return { inner.left() + index * width, inner.top(), width, inner.height() };
}

void SegmentedChoice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_.segmentTrack());
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
    for (int i = 0; i < options_.size(); ++i) {
        const QRect area = optionRect(i);
        const bool selected = i == selected_;
        if (selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 30));
            // A faint copy drawn 1 pixel lower acts as the shadow under the raised segment.
            painter.drawRoundedRect(QRectF(area).translated(0, 1), 8, 8);
            painter.setBrush(look_.raisedFill());
            painter.drawRoundedRect(QRectF(area), 8, 8);
        }
        QFont font = this->font();
        font.setPixelSize(13);
        font.setBold(selected);
        const QFontMetrics metrics(font);
        const QString& text = options_[i].label;
        // The 16-pixel glyph, a 6-pixel gap and the text are centred as one unit, which is why the
        // text starts at left plus 22.
        const int contentWidth = 16 + 6 + metrics.horizontalAdvance(text);
        const int left = area.center().x() - contentWidth / 2;
        const QColor glyph = selected ? QColor::fromRgba(look_.accent) : look_.mutedText();
        outline_icons::paint(
            painter, options_[i].icon, QRectF(left, area.center().y() - 8, 16, 16), glyph, 16);
        painter.setFont(font);
        painter.setPen(selected ? look_.text() : look_.mutedText());
        painter.drawText(QRect(left + 22, area.top(), contentWidth, area.height()),
            Qt::AlignVCenter | Qt::AlignLeft, text);
    }
}

void SegmentedChoice::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects, and the first segment containing the point wins.
    if (event->button() != Qt::LeftButton) {
        return;
    }
    for (int i = 0; i < options_.size(); ++i) {
        if (optionRect(i).contains(event->position().toPoint())) {
            Q_EMIT optionTapped(i);
            return;
        }
    }
}

SwatchButton::SwatchButton(
    QRgb color, int diameter, RingStyle ring, const SettingsLook& look, QWidget* parent)
    : QAbstractButton(parent)
    , color_(color)
    , diameter_(diameter)
    , ring_(ring)
    , look_(look)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // The accessible name is "#" followed by the colour's hex digits.
    setAccessibleName(QStringLiteral("#") + hexDigits(color));
}

void SwatchButton::setSelected(bool selected)
{
    if (selected_ != selected) {
        selected_ = selected;
        update();
    }
}

void SwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is offset by 3 pixels inside a widget that is diameter plus 6 wide, which leaves
    // room for the ring.
    const QRectF circle(3, 3, diameter_, diameter_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(color_));
    painter.drawEllipse(circle);
    QPen ringPen(Qt::NoPen);
    if (ring_ == RingStyle::contrast && selected_) {
        ringPen = QPen(look_.dark ? Qt::white : Qt::black, 2);
    } else if (ring_ == RingStyle::accent) {
        ringPen
            = selected_ ? QPen(QColor::fromRgba(look_.accent), 2) : QPen(QColor(0x9E, 0x9E, 0x9E, 140), 1);
    }
    if (ringPen.style() != Qt::NoPen) {
        painter.setPen(ringPen);
        painter.setBrush(Qt::NoBrush);
        // Growing the rect by half the pen width puts the pen's inner edge on the circle's edge; a
        // 2-pixel ring reaches 2 pixels out, inside the 3-pixel margin.
        const qreal inset = ringPen.widthF() / 2;
        painter.drawEllipse(circle.adjusted(-inset, -inset, inset, inset));
    }
    if (selected_) {
        // The check is black on light swatches and white on dark ones so it stays visible.
        const QColor mark = isLightColor(color_) ? Qt::black : Qt::white;
        outline_icons::paint(painter, QStringLiteral("check"), circle, mark, diameter_ / 2 + 2);
    }
}

IconButton::IconButton(const QString& icon, int size, const SettingsLook& look, QWidget* parent)
    : QAbstractButton(parent)
    , icon_(icon)
    , size_(size)
    , look_(look)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Hover events make the widget repaint on enter and leave, which paintEvent needs to show and
    // clear the underMouse fill.
    setAttribute(Qt::WA_Hover);
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look_.hoverFill());
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    outline_icons::paint(
        painter, icon_, QRectF(rect()), iconColor_.value_or(look_.mutedText()), size_ * 5 / 8);
}

FlatButton::FlatButton(
    const QString& text, Style style, QColor color, const SettingsLook& look, QWidget* parent)
    : QAbstractButton(parent)
    , style_(style)
    , color_(color)
    , look_(look)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(38);
    setAttribute(Qt::WA_Hover);
}

QSize FlatButton::sizeHint() const
{
    // 16 pixels of padding on each side of the text.
    return { fontMetrics().horizontalAdvance(text()) + 32, 38 };
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Qt::transparent;
    QColor textColor = color_;
    QPen border(color_, 1);
    if (style_ == Style::filled) {
        fill = color_;
        textColor = Qt::white;
    } else if (style_ == Style::neutral) {
        fill = look_.hoverFill();
        textColor = look_.text();
        border = QPen(look_.border(), 1);
    }
    // Hover tints outline and neutral buttons with the button colour at alpha 20, replacing the
    // neutral fill; filled buttons do not change.
    if (underMouse() && style_ != Style::filled) {
        fill = QColor(color_.red(), color_.green(), color_.blue(), 20);
    }
    painter.setPen(border);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, 8, 8);
    QFont font = this->font();
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(textColor);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace pennoxa

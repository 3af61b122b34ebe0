/*
 * A transient bar that shows one message and an optional clickable action label. showMessage first
 * closes any message already shown, which emits closed if it was visible, then sizes the bar to
 * its text and shows it. Unless persist is set, a single-shot timer closes it after durationMs. A
 * left press on the action area closes the bar and then runs the action.
 */
#include "widgets/MessageBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace pennoxa {

namespace {

constexpr int paddingX = 16;
constexpr int barHeight = 44;
constexpr int actionGap = 24;
constexpr int minWidth = 240;
const QColor background(0x32, 0x32, 0x32);
const QColor actionColor(0x90, 0xCA, 0xF9);

QFont barFont()
{
    QFont font;
    font.setPixelSize(14);
    return font;
}

} // namespace

MessageBar::MessageBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("messageBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::ArrowCursor);
    hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageBar::close);
}

void MessageBar::showMessage(const QString& text, const QString& actionLabel, std::function<void()> action,
    int durationMs, bool persist)
{
    close();
    text_ = text;
    // With no callable action the label is dropped, so no action area is drawn or hit.
    actionLabel_ = action ? actionLabel : QString();
    action_ = std::move(action);
    resize(sizeHint());
    show();
    raise();
    update();
    if (!persist) {
        timer_.start(durationMs);
    }
}

void MessageBar::close()
{
    timer_.stop();
    if (!isVisible()) {
        return;
    }
    hide();
    action_ = {};
    Q_EMIT closed();
}

QSize MessageBar::sizeHint() const
{
    const QFontMetrics metrics(barFont());
    int width = paddingX * 2 + metrics.horizontalAdvance(text_);
    if (!actionLabel_.isEmpty()) {
        width += actionGap + metrics.horizontalAdvance(actionLabel_);
    }
    // Width is clamped between minWidth and maximumWidth. For example, a 100-pixel message gives
    // 32 + 100 = 132, which is raised to 240.
    return { std::min(std::max(minWidth, width), maximumWidth()), barHeight };
}

QRect MessageBar::actionRect() const
{
    if (actionLabel_.isEmpty()) {
        return {};
    }
    const int labelWidth = QFontMetrics(barFont()).horizontalAdvance(actionLabel_);
    // The hit area reaches 8 pixels past each side of the label, whose text ends paddingX from the
    // right edge.
    return { width() - paddingX - labelWidth - 8, 0, labelWidth + 16, barHeight };
}

void MessageBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(shape, background);
    painter.setFont(barFont());
    painter.setPen(Qt::white);
    // A long message (a failure naming its path) keeps both ends readable on a narrow display.
    QRect textArea = rect().adjusted(paddingX, 0, -paddingX, 0);
    if (!actionLabel_.isEmpty()) {
        // The text area ends actionGap before the label text itself, since actionRect starts 8
        // pixels left of it.
        textArea.setRight(actionRect().left() - actionGap + 8);
    }
    const QString shown = painter.fontMetrics().elidedText(text_, Qt::ElideMiddle, textArea.width());
    painter.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, shown);
    if (!actionLabel_.isEmpty()) {
        painter.setPen(actionColor);
        painter.drawText(actionRect(), Qt::AlignCenter, actionLabel_);
    }
}

void MessageBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && action_ && actionRect().contains(event->position().toPoint())) {
        // The action is copied because close() clears action_ before the call.
        const auto action = action_;
        close();
        action();
    }
}

} // namespace pennoxa

/*
 * Shows a delayed label beside a target widget. An event filter on the target starts a single-shot
 * timer on Enter, and stops it and drops the label on leave, press, hide or wheel. The timer's
 * timeout calls show, which builds a TooltipBubble as a child of the target's window and places it
 * on whichever side faces the window's middle. At most one bubble exists at a time, because show
 * first removes the previous one.
 */
#include "widgets/toolbar/HoverTooltip.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace pennoxa {

class TooltipBubble : public QWidget {
public:
    TooltipBubble(QWidget* parent, const QString& text, const ToolbarLook& look)
        : QWidget(parent)
        , text_(text)
        , look_(look)
    {
        setObjectName(QStringLiteral("tooltipBubble"));
        // Presses and hover pass through the bubble to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::Medium);
        setFont(f);
        // The size is fixed here from the text in the 12-pixel medium font. For example, text
        // measuring 40 by 15 gives a 58 by 25 bubble.
        const QSize textSize = fontMetrics().size(Qt::TextSingleLine, text_);
        resize(textSize.width() + 2 * padX, textSize.height() + 2 * padY);
    }

    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, look_.tooltipBackground());
        painter.setPen(look_.tooltipText());
        painter.drawText(rect(), Qt::AlignCenter, text_);
    }

private:
    static constexpr int padX = 9;
    static constexpr int padY = 5;
    QString text_;
    ToolbarLook look_;
};

HoverTooltip::HoverTooltip(QWidget* target)
    : QObject(target)
    , target_(target)
{
    // Single-shot, so one rest shows the label once; every Enter restarts the full second.
    timer_.setSingleShot(true);
    timer_.setInterval(delayMs);
    connect(&timer_, &QTimer::timeout, this, &HoverTooltip::show);
    target->installEventFilter(this);
}

HoverTooltip::~HoverTooltip()
{
    hide();
}

void HoverTooltip::setText(const QString& text)
{
    text_ = text;
    // Rebuilding measures and places the new text again. When nothing is shown, the text waits for
    // the next show.
    if (isShown()) {
        hide();
        show();
    }
}

void HoverTooltip::setLook(const ToolbarLook& look)
{
    // Only bubbles made later use this, because each bubble keeps its own copy of the look.
    look_ = look;
}

bool HoverTooltip::isShown() const
{
    // The QPointer turns null once the bubble is deleted, so a freed bubble counts as not shown.
    return bubble_ && bubble_->isVisible();
}

bool HoverTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_) {
        switch (event->type()) {
        case QEvent::Enter:
            timer_.start();
            break;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
        case QEvent::Wheel:
            timer_.stop();
            hide();
            break;
        default:
            break;
        }
    }
    // Always false, so the target still gets every event it filters.
    return false;
}

void HoverTooltip::show()
{
    // No label for empty text, a hidden target, or while the suppression callback returns true.
    if (text_.isEmpty() || !target_->isVisible() || (suppressed_ && suppressed_())) {
        return;
    }
    QWidget* window = target_->window();
    hide();
    bubble_ = new TooltipBubble(window, text_, look_);

    // Beside a vertical toolbar, under (or over) a horizontal one, whichever side faces the
    // middle of the window.
    const QRect anchor(target_->mapTo(window, QPoint(0, 0)), target_->size());
    const QSize size = bubble_->size();
    constexpr int gap = 8;
    constexpr int margin = 4;
    QPoint pos;
    // Example: a horizontal toolbar button centred at y 20 in a 600-high window goes below, at
    // bottom + 1 + 8. A vertical toolbar adds 4 more pixels of gap.
    if (look_.horizontal) {
        const int x = anchor.center().x() - size.width() / 2;
        const bool below = anchor.center().y() < window->height() / 2;
        pos = QPoint(x, below ? anchor.bottom() + 1 + gap : anchor.top() - gap - size.height());
    } else {
        const int y = anchor.center().y() - size.height() / 2;
        const bool right = anchor.center().x() < window->width() / 2;
        pos = QPoint(right ? anchor.right() + 1 + gap + 4 : anchor.left() - gap - 4 - size.width(), y);
    }
    // qMax keeps the upper bound at least the 4-pixel margin, so a bubble wider than the window
    // sits at x 4. With a window 300 wide and a bubble 60 wide, x stays within 4 to 236.
    pos.setX(qBound(margin, pos.x(), qMax(margin, window->width() - size.width() - margin)));
    pos.setY(qBound(margin, pos.y(), qMax(margin, window->height() - size.height() - margin)));
    bubble_->move(pos);
    bubble_->show();
    bubble_->raise();
}

void HoverTooltip::hide()
{
    if (bubble_) {
        bubble_->hide();
        // Deletion waits for the event loop, but bubble_ is cleared now, so isShown turns false at
        // once.
        bubble_->deleteLater();
        bubble_ = nullptr;
    }
}

} // namespace pennoxa

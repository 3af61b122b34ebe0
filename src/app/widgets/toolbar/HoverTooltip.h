#pragma once

#include "widgets/toolbar/ToolbarLook.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;

namespace pennoxa {

class TooltipBubble;

// Shows a small label next to a widget once the pointer has rested on it for a second. The label
// lives inside the widget's window, so it needs no window of its own and never takes the mouse.
class HoverTooltip : public QObject {
    Q_OBJECT

public:
    static constexpr int delayMs = 1000;

    explicit HoverTooltip(QWidget* target);
    ~HoverTooltip() override;

    void setText(const QString& text);
    const QString& text() const { return text_; }
    void setLook(const ToolbarLook& look);
    // While this returns true the label stays hidden (the target's own popup is open).
    void setSuppressed(std::function<bool()> suppressed) { suppressed_ = std::move(suppressed); }

    bool isShown() const;
    QTimer& timer() { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();
    void hide();

    QWidget* target_;
    QString text_;
    ToolbarLook look_;
    std::function<bool()> suppressed_;
    QTimer timer_;
    QPointer<TooltipBubble> bubble_;
};

} // namespace pennoxa

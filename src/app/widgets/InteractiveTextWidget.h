#pragma once

#include "models/TextElement.h"
#include "widgets/DragGesture.h"

#include <QTimer>
#include <QWidget>

namespace pennoxa {

// One placed text on the canvas, drawn inside a 4-pixel padding that takes presses. A tap selects
// it, a double tap opens it for editing, a drag moves it while it is selected. It reports through
// signals and never changes the model itself.
class InteractiveTextWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr double padding = 4.0;

    explicit InteractiveTextWidget(QWidget* parent = nullptr);

    void setElement(const TextElement& element);
    void setSelected(bool selected) { selected_ = selected; }
    // When not interactive every pointer event passes through to the canvas below.
    void setInteractive(bool interactive);
    // How long a single tap waits to be sure it is not the first half of a double tap.
    void setDoubleTapTimeout(int ms) { tapTimer_.setInterval(ms); }

    const TextElement& element() const { return element_; }

Q_SIGNALS:
    void tapped();
    void doubleTapped();
    // The position the element would have after the drag so far.
    void moved(QPointF position);
    void moveStarted();
    void moveEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void handleMove(QPointF delta);

    TextElement element_;
    bool selected_ = false;
    DragGesture gesture_;
    bool moving_ = false;
    bool doubleTapped_ = false;
    QTimer tapTimer_;
};

} // namespace pennoxa

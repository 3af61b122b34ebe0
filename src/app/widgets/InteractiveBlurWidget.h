#pragma once

#include "models/BlurRegion.h"
#include "widgets/DragGesture.h"

#include <QWidget>

namespace pennoxa {

class BlurredBackground;

// One privacy region on the canvas. It shows the blurred desktop under its rectangle; while
// selected it is moved by dragging its body and resized with eight handles. It never changes the
// model: every proposed rectangle goes out as a signal. Placed in overlay coordinates on
// a parent that covers the overlay.
class InteractiveBlurWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr double minimumSize = 20.0;
    static constexpr double handleArea = 28.0;
    static constexpr double handleOutset = 6.0;

    // A resize handle: where it sits on the frame (-1, 0, 1 along each axis) and the edges it moves.
    struct Handle {
        int alignX;
        int alignY;
        bool left;
        bool top;
        bool right;
        bool bottom;
    };

    explicit InteractiveBlurWidget(QWidget* parent = nullptr);

    void setRegion(const BlurRegion& region);
    void setSelected(bool selected);
    // When not interactive every pointer event passes through to the canvas below.
    void setInteractive(bool interactive);
    void setBackground(BlurredBackground* background);

    const BlurRegion& region() const { return region_; }
    bool isSelected() const { return selected_; }

Q_SIGNALS:
    // A tap on the rectangle, not a drag.
    void selectRequested();
    // The rectangle the drag so far proposes; the widget changes only when its region is set.
    void rectChanged(const QRectF& rect);
    void changeStarted();
    void changeEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF rect() const { return region_.rect(); }
    QRectF handleRect(const Handle& handle) const;
    const Handle* handleAt(QPointF overlayPoint) const;
    void handleMove(QPointF delta);
    void handlePanUpdate(QPointF delta, bool bottom, bool left, bool right, bool top);
    void updateCursor(QPointF overlayPoint);
    QPointF toOverlay(QPointF local) const;

    BlurRegion region_;
    bool selected_ = false;
    bool interactive_ = false;
    BlurredBackground* background_ = nullptr;
    DragGesture gesture_;
    const Handle* activeHandle_ = nullptr;
    bool changing_ = false;
};

} // namespace pennoxa

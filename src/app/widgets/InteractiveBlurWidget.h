#pragma once

#include "models/BlurRegion.h"
#include "widgets/DragGesture.h"

#include <QWidget>

#include <functional>

namespace pennoxa {

class BlurredBackground;

// One privacy region on the canvas. It shows the blurred desktop under its rectangle; while
// selected it is moved by dragging its body and resized with eight handles. It never changes the
// model: every proposed rectangle goes out through the callbacks. Placed in overlay coordinates on
// a parent that covers the overlay.
class InteractiveBlurWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr double minimumSize = 20.0;
    static constexpr double handleArea = 28.0;
    static constexpr double handleOutset = 6.0;

    struct Callbacks {
        std::function<void()> onSelect;
        std::function<void(const QRectF&)> onRectChanged;
        std::function<void()> onChangeStart;
        std::function<void()> onChangeEnd;
    };

    // A resize handle: where it sits on the frame (-1, 0, 1 along each axis) and the edges it moves.
    struct Handle {
        int alignX;
        int alignY;
        bool left;
        bool top;
        bool right;
        bool bottom;
    };

    InteractiveBlurWidget(Callbacks callbacks, QWidget* parent = nullptr);

    void setRegion(const BlurRegion& region);
    void setSelected(bool selected);
    // When not interactive every pointer event passes through to the canvas below.
    void setInteractive(bool interactive);
    void setBackground(BlurredBackground* background);

    const BlurRegion& region() const { return region_; }
    bool isSelected() const { return selected_; }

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

    Callbacks callbacks_;
    BlurRegion region_;
    bool selected_ = false;
    bool interactive_ = false;
    BlurredBackground* background_ = nullptr;
    DragGesture gesture_;
    const Handle* activeHandle_ = nullptr;
    bool changing_ = false;
};

} // namespace pennoxa

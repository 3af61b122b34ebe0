#pragma once

#include <QPixmap>
#include <QPointF>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace pennoxa {

// The first item of the toolbar: dragging it moves the toolbar, a tap collapses or expands it.
// The icon turns by half a turn while the toolbar is expanded.
class DragHandle : public QWidget {
    Q_OBJECT

public:
    static constexpr int rotateMs = 200;
    static constexpr qreal panSlop = 2; // pixels a pointer moves before a press becomes a drag

    explicit DragHandle(QWidget* parent = nullptr);

    void setIconSvg(const QByteArray& svg);
    void setExpanded(bool expanded);
    void setVertical(bool vertical);
    void setDragging(bool dragging);
    bool isHovered() const { return hovered_; }
    bool isHighlighted() const { return hovered_ || dragging_; }
    qreal rotation() const;
    QSize sizeHint() const override { return { 40, 40 }; }

Q_SIGNALS:
    void panStarted(QPointF globalPosition);
    void panUpdated(QPointF globalPosition);
    void panEnded();
    void tapped();
    void hoveredChanged(bool hovered);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray svg_;
    QPixmap icon_;
    qreal iconDpr_ = 0;
    bool hovered_ = false;
    bool dragging_ = false;
    bool vertical_ = false;
    std::optional<QPointF> pressedAt_;
    bool panning_ = false;
    QVariantAnimation rotation_;
};

} // namespace pennoxa

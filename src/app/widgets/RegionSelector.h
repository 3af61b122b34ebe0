#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace pennoxa {

// Shows a frozen picture of the screens over the whole overlay and lets the user drag out a
// rectangle on it. Escape or the right button cancels.
class RegionSelector final : public QWidget {
    Q_OBJECT

public:
    // done gets the rectangle in the picture's (device) pixels, or none when cancelled; once.
    RegionSelector(const QImage& frozen, std::function<void(std::optional<QRect>)> done, QWidget* parent);

    // The selection so far, in the picture's pixels.
    QRect selection() const;
    // Answers none, as if the user had pressed Escape.
    void cancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static QPointF precisePosition(const QMouseEvent& event);
    QPoint toPicture(QPointF position) const;
    void finish(std::optional<QRect> result);

    QImage frozen_;
    std::function<void(std::optional<QRect>)> done_;
    std::optional<QPoint> anchor_;
    QPoint current_;
};

} // namespace pennoxa

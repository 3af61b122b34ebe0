#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <optional>

namespace pennoxa {

// A hue and saturation disc: the angle from the centre (counter-clockwise from the right, as on
// a colour circle) is the hue, the distance from the centre the saturation, at full brightness.
class ColorWheel : public QWidget {
    Q_OBJECT

public:
    explicit ColorWheel(int diameter = 180, QWidget* parent = nullptr);

    void setSelectedColor(QRgb color);
    QRgb selectedColor() const { return selected_; }
    int diameter() const { return diameter_; }
    QSize sizeHint() const override { return { diameter_ + 2 * inset, diameter_ + 2 * inset }; }

    // The colour under a point of a wheel with this centre and radius; points outside the disc
    // give none unless `clamp` pulls them onto its rim (as while dragging).
    static std::optional<QRgb> colorAt(QPointF point, QPointF centre, double radius, bool clamp = false);
    // Where a colour's hue and saturation sit on such a wheel.
    static QPointF positionOf(QRgb color, QPointF centre, double radius);

    QPointF centre() const;
    double radius() const { return diameter_ / 2.0; }

Q_SIGNALS:
    void colorPicked(QRgb color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int inset = 6; // room for the marker at the rim
    void pick(QPointF point, bool clamp);

    int diameter_;
    QRgb selected_ = 0xFFFFFFFF;
    bool dragging_ = false;
    QImage disc_;
};

} // namespace pennoxa

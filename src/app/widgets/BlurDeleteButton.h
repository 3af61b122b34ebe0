#pragma once

#include <QWidget>

#include <functional>

namespace pennoxa {

// The round red bin button shown above a selected privacy region.
class BlurDeleteButton : public QWidget {
    Q_OBJECT

public:
    static constexpr double diameter = 28.0;

    explicit BlurDeleteButton(std::function<void()> onTap, QWidget* parent = nullptr);

    // Centres the button over a region, 10 pixels above its top edge.
    void placeOver(const QRectF& region);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> onTap_;
    bool pressed_ = false;
};

} // namespace pennoxa

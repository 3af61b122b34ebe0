#pragma once

#include "widgets/toolbar/PopupButton.h"

#include <functional>

namespace pennoxa {

// Shows the current stroke width as a dot in the drawing colour; its popup lists the preset
// widths, and the mouse wheel over it steps through them.
class StrokeWidthButton : public PopupButton {
    Q_OBJECT

public:
    explicit StrokeWidthButton(QWidget* parent = nullptr);

    void setWidthAndColor(double width, QRgb color);
    void setOnWidthChanged(std::function<void(double)> callback) { onWidthChanged_ = std::move(callback); }
    double strokeWidth() const { return width_; }
    QRgb color() const { return color_; }
    QSize sizeHint() const override { return { 42, 34 }; }

    // Diameter of the dot on the button for a stroke width.
    static double dotDiameter(double width);

protected:
    PopupSpec popupSpec() const override { return { 180, 200, -14, 12, 12 }; }
    // The popup stays when the pointer leaves: it closes once the pointer has been in it and left,
    // or on a click elsewhere.
    PointerRules pointerRules() const override { return { true, false, false }; }
    QWidget* buildPopupContent() override;

    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(double width);

    double width_ = 12;
    QRgb color_ = 0xFF000000;
    std::function<void(double)> onWidthChanged_;
};

} // namespace pennoxa

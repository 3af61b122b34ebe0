/*
 * Declares a quick-colour swatch whose colour, selected state and look are fixed when it is
 * constructed, so showing a change means building a new button.
 */
#pragma once

#include "widgets/common/PressableWidget.h"
#include "widgets/toolbar/ToolbarLook.h"

#include <functional>

namespace pennoxa {

// A 14-pixel quick-colour swatch.
class TinyColorButton : public PressableWidget {
    Q_OBJECT

public:
    TinyColorButton(QRgb color, bool isSelected, std::function<void()> onTap, const ToolbarLook& look,
        QWidget* parent = nullptr);

    QRgb color() const { return color_; }
    bool isSelected() const { return isSelected_; }
    // One pixel wider than the swatch on each side.
    QSize sizeHint() const override { return { 16, 14 }; }

    // The frame drawn around the swatch: width 0 for none.
    struct Border {
        // Also the pen width; painting insets the frame by half of it.
        qreal width;
        QColor color;
    };
    Border border() const;

protected:
    void pressed() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb color_;
    bool isSelected_;
    std::function<void()> onTap_;
    ToolbarLook look_;
};

} // namespace pennoxa

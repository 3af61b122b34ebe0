#pragma once

#include "widgets/toolbar/ToolbarLook.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace pennoxa {

// Rows of four 26-pixel swatches spread evenly over the width, the selected one framed in the
// accent colour with a check mark.
class ColorGrid : public QWidget {
    Q_OBJECT

public:
    ColorGrid(const QList<QRgb>& colors, QRgb selected, const ToolbarLook& look,
        std::function<void(QRgb)> onPick, QWidget* parent = nullptr);

    QRectF cellRect(int index) const;
    int indexAt(const QPointF& point) const;
    int selectedIndex() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return { 140, heightForWidth(140) }; }

    // The check mark over a selected swatch: black on light colours, white on dark ones.
    static QColor checkColor(QRgb swatch);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int rows() const;

    QList<QRgb> colors_;
    QRgb selected_;
    ToolbarLook look_;
    std::function<void(QRgb)> onPick_;
    int hovered_ = -1;
};

} // namespace pennoxa

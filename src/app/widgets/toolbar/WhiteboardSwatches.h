#pragma once

#include "widgets/toolbar/ToolbarLook.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace pennoxa {

// The whiteboard background colours in one row; the current one is framed.
class WhiteboardSwatches : public QWidget {
    Q_OBJECT

public:
    WhiteboardSwatches(
        QRgb current, const ToolbarLook& look, std::function<void(QRgb)> onPick, QWidget* parent = nullptr);

    static const QList<QRgb>& colors();
    QRectF swatchRect(int index) const;
    QSize sizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb current_;
    ToolbarLook look_;
    std::function<void(QRgb)> onPick_;
};

} // namespace pennoxa

#include "widgets/toolbar/ToolbarDivider.h"

#include <QPainter>

namespace pennoxa {

ToolbarDivider::ToolbarDivider(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("divider"));
    setLook(look_);
}

void ToolbarDivider::setLook(const ToolbarLook& look)
{
    look_ = look;
    // The line with its margins: 1 × 24 plus 2 and 4 in a horizontal strip, turned in a vertical one.
    setFixedSize(look_.horizontal ? QSize(1 + 2 * 2, 24 + 2 * 4) : QSize(24 + 2 * 4, 1 + 2 * 2));
    update();
}

void ToolbarDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect line = look_.horizontal ? QRect(2, 4, 1, 24) : QRect(4, 2, 24, 1);
    painter.fillRect(line, look_.divider());
}

} // namespace pennoxa

#pragma once

#include "models/DrawingTool.h"

#include <QByteArray>
#include <QColor>
#include <QString>

namespace pennoxa {

// The outline icon (a name under assets/icons) that stands for a tool.
QString toolIconName(DrawingTool tool);

// The Draw and Shapes group buttons show the icon of the tool they remember.
QString drawGroupIconName(DrawingTool remembered);
QString shapesGroupIconName(DrawingTool remembered);

// The handle icon: two chevrons in the foreground colour inside a ring in the accent colour.
QByteArray toolbarHandleIconSvg(bool isDark, QRgb accentColor);

} // namespace pennoxa

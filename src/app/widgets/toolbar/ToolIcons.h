#pragma once

#include "models/DrawingTool.h"

#include <QByteArray>
#include <QColor>
#include <QString>

namespace pennoxa {

enum class ToolGroup;

// The outline icon (a name under assets/icons) that stands for a tool or a toolbar action.
QString toolIconName(ToolbarEntry entry);

// A group button shows the icon of the tool it remembers, or of its first tool when the remembered
// one is not in the group.
QString groupIconName(ToolGroup group, DrawingTool remembered, DrawingTool first);

// The handle icon: two chevrons in the foreground colour inside a ring in the accent colour.
QByteArray toolbarHandleIconSvg(bool isDark, QRgb accentColor);

} // namespace pennoxa

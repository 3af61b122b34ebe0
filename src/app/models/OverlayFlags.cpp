/*
 * Keeps the overlay's mode flags and pairs them for folding, unfolding and resetting the toolbar;
 * only drawing mode, text entry and the folded state go through setters that signal, and every
 * other flag is assigned directly.
 */
#include "models/OverlayFlags.h"

#include <utility>

namespace pennoxa {

OverlayFlags::OverlayFlags(QPointF toolbarPosition, QObject* parent)
    : QObject(parent)
    , toolbarPosition_(toolbarPosition)
{
}

void OverlayFlags::setDrawingMode(bool value)
{
    // std::exchange stores the new value and returns the old one, so the signal fires only on a
    // real change.
    if (std::exchange(drawingMode_, value) != value) {
        Q_EMIT drawingModeChanged(value);
    }
}

void OverlayFlags::setTextEntryActive(bool value)
{
    if (std::exchange(textEntryActive_, value) != value) {
        Q_EMIT textEntryActiveChanged(value);
    }
}

void OverlayFlags::setToolbarCollapsed(bool value)
{
    if (std::exchange(toolbarCollapsed_, value) != value) {
        Q_EMIT toolbarCollapsedChanged(value);
    }
}

void OverlayFlags::collapseToolbar()
{
    // The folded signal fires before drawing mode is cleared, so its listeners still see the old
    // drawing mode.
    setToolbarCollapsed(true);
    // Recorded before whiteboardMode_ is cleared below; expandToolbar reads it back.
    wasWhiteboardBeforeCollapse_ = whiteboardMode_;
    drawingsVisible_ = false;
    setDrawingMode(false);
    whiteboardMode_ = false;
}

bool OverlayFlags::expandToolbar()
{
    setToolbarCollapsed(false);
    drawingsVisible_ = true;
    if (wasWhiteboardBeforeCollapse_) {
        whiteboardMode_ = true;
    }
    return wasWhiteboardBeforeCollapse_;
}

void OverlayFlags::showToolbar()
{
    if (toolbarCollapsed_) {
        setToolbarCollapsed(false);
        drawingsVisible_ = true;
    }
}

void OverlayFlags::reset(QPointF toolbarPosition)
{
    setToolbarCollapsed(false);
    drawingsVisible_ = true;
    setDrawingMode(false);
    whiteboardMode_ = false;
    wasWhiteboardBeforeCollapse_ = false;
    locating_ = false;
    toolbarPosition_ = toolbarPosition;
}

} // namespace pennoxa

/*
 * Forwards each toolbar query and operation one to one to the MultiWorkspaceState it holds by
 * reference, so the model must outlive the port. The only behaviour it adds is relaying the
 * model's changed signal, after which callers can take a new ToolbarUiState snapshot through this
 * interface.
 */
#include "widgets/toolbar/ToolbarModelPort.h"

#include "models/MultiWorkspaceState.h"

namespace pennoxa {

ToolbarModelPort::ToolbarModelPort(MultiWorkspaceState& model, QObject* parent)
    : ToolbarAnnotations(parent)
    , model_(model)
{
    // This is a signal-to-signal connection: every model change re-emits
    // ToolbarAnnotations::changed, so listeners of the port need no access to the model type.
    connect(&model_, &MultiWorkspaceState::changed, this, &ToolbarAnnotations::changed);
}

QPointF ToolbarModelPort::toolbarPosition() const
{
    // The position comes from the current drawing state, not from the model itself.
    return model_.drawingState().toolbarPosition();
}

bool ToolbarModelPort::isDrawingMode() const
{
    return model_.isDrawingMode();
}

bool ToolbarModelPort::isDraggingToolbar() const
{
    return model_.isDraggingToolbar();
}

DrawingTool ToolbarModelPort::currentTool() const
{
    return model_.currentTool();
}

double ToolbarModelPort::currentStrokeWidth() const
{
    return model_.currentStrokeWidth();
}

QRgb ToolbarModelPort::currentColor() const
{
    return model_.currentColor();
}

bool ToolbarModelPort::areDrawingsVisible() const
{
    return model_.areDrawingsVisible();
}

bool ToolbarModelPort::isWhiteboardMode() const
{
    return model_.isWhiteboardMode();
}

bool ToolbarModelPort::isToolbarCollapsed() const
{
    return model_.isToolbarCollapsed();
}

bool ToolbarModelPort::isLocating() const
{
    return model_.isLocating();
}

void ToolbarModelPort::setTool(DrawingTool tool)
{
    model_.setTool(tool);
}

void ToolbarModelPort::setColor(QRgb color)
{
    model_.setColor(color);
}

void ToolbarModelPort::setStrokeWidth(double width)
{
    model_.setStrokeWidth(width);
}

void ToolbarModelPort::toggleToolbarCollapse()
{
    model_.toggleToolbarCollapse();
}

void ToolbarModelPort::setDraggingToolbar(bool value)
{
    model_.setDraggingToolbar(value);
}

void ToolbarModelPort::setToolbarPosition(QPointF position)
{
    // Writes the model only; the settings port has its own setToolbarPosition for the stored
    // value.
    model_.setToolbarPosition(position);
}

void ToolbarModelPort::saveContent()
{
    model_.saveContent();
}

} // namespace pennoxa

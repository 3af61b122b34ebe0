/*
 * Takes a value snapshot of the annotation interface and hashes it over the same fields that
 * operator== compares.
 */
#include "widgets/toolbar/ToolbarUiState.h"

namespace pennoxa {

ToolbarUiState ToolbarUiState::from(const ToolbarAnnotations& model)
{
    // The braces fill the fields in declaration order, so a new field needs its getter at the
    // matching place here.
    return ToolbarUiState {
        model.toolbarPosition(),
        model.isDrawingMode(),
        model.isDraggingToolbar(),
        model.currentTool(),
        model.currentStrokeWidth(),
        model.currentColor(),
        model.areDrawingsVisible(),
        model.isWhiteboardMode(),
        model.isToolbarCollapsed(),
        model.isLocating(),
    };
}

size_t qHash(const ToolbarUiState& state, size_t seed)
{
    // Equal states give equal hashes, since all ten fields are included.
    return qHashMulti(seed, state.position.x(), state.position.y(), state.isDrawingMode,
        state.isDraggingToolbar, static_cast<int>(state.currentTool), state.currentStrokeWidth,
        state.currentColor, state.areDrawingsVisible, state.isWhiteboardMode, state.isToolbarCollapsed,
        state.isLocating);
}

} // namespace pennoxa

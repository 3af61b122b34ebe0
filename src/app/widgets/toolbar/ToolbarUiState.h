#pragma once

#include "widgets/toolbar/ToolbarPorts.h"

#include <QHashFunctions>
#include <QPointF>

namespace pennoxa {

// The ten annotation values the toolbar depends on. The toolbar rebuilds only when a new snapshot
// differs from the previous one, so drawing (which changes none of them) never rebuilds it.
struct ToolbarUiState {
    QPointF position;
    bool isDrawingMode = false;
    bool isDraggingToolbar = false;
    DrawingTool currentTool = DrawingTool::cursor;
    double currentStrokeWidth = 0;
    QRgb currentColor = 0;
    bool areDrawingsVisible = true;
    bool isWhiteboardMode = false;
    bool isToolbarCollapsed = false;
    bool isLocating = false;

    static ToolbarUiState from(const ToolbarAnnotations& model);

    friend bool operator==(const ToolbarUiState&, const ToolbarUiState&) = default;
};

size_t qHash(const ToolbarUiState& state, size_t seed = 0);

} // namespace pennoxa

#pragma once

#include "models/DrawingTool.h"

namespace pennoxa {

// How a stroke made with a tool is painted.
enum class StrokeInk {
    none, // never painted: blur drags, and tools that make no stroke of their own
    dotOnly, // a single point shows as a dot, a longer stroke as nothing
    freehand,
    line,
    rectangle,
    circle,
    ellipse,
    arrow,
    laserTrail,
};

// What the eraser tests a stroke of a tool against.
enum class HitShape { polyline, segment, rectangleEdges, circle, ellipse };

// What a press on the canvas does with a tool.
enum class PressAction {
    startsStroke, // pens, shapes, laser, eraser and blur
    placesText,
    tracksPointer, // no stroke, only the hover position
};

enum class CursorShape { arrow, crosshair };

// The toolbar button a tool shares with others; the screenshot group holds toolbar actions only.
enum class ToolGroup { none, draw, shapes, screenshot, blur };

// The per-tool rules, in one place so every layer reads the same answer.
struct ToolTraits {
    StrokeInk ink = StrokeInk::dotOnly;
    HitShape hitShape = HitShape::polyline;
    PressAction press = PressAction::startsStroke;
    CursorShape cursor = CursorShape::arrow;
    bool keepsAllPoints = false; // the others keep only the start and the latest point
    bool fades = false; // a finished stroke lives on screen for a while, then goes
    bool isShape = false; // shares one stroke width, stored under `line`
    bool makesPrivacyRectangle = false; // the drag shows as a region preview, not as a stroke
    bool isPassThrough = false; // clicks reach the desktop; no drawing mode
    bool showsCursorIndicator = true;
    bool wheelSetsWidth = false;
    bool selectsBlurRegions = false; // privacy rectangles take taps and drags
    bool selectsTexts = false; // texts take taps and drags
    ToolGroup group = ToolGroup::none;
    // Placed by the toolbar at a fixed spot rather than in the configurable order.
    bool hasFixedStripPlace = false;
    const char* selectCommand = ""; // the command that selects it, "tool_freehand"
    const char* icon = ""; // outline icon under assets/icons
};

const ToolTraits& traitsOf(DrawingTool tool);

// The tool whose entry of the width table holds this tool's width.
DrawingTool widthKeyOf(DrawingTool tool);

} // namespace pennoxa

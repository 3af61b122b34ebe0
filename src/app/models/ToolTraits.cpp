#include "models/ToolTraits.h"

#include <array>

namespace pennoxa {

namespace {

using Ink = StrokeInk;

constexpr ToolTraits pen(Ink ink)
{
    return { .ink = ink, .keepsAllPoints = true, .wheelSetsWidth = true };
}

constexpr ToolTraits shape(Ink ink, HitShape hit)
{
    return { .ink = ink, .hitShape = hit, .isShape = true, .wheelSetsWidth = true };
}

// A toolbar entry that is an action rather than a tool to draw with.
constexpr ToolTraits action {};

// Indexed by the tool's value, in the order of DrawingTool.
constexpr std::array<ToolTraits, drawingToolCount> table {
    pen(Ink::freehand), // freehand
    shape(Ink::line, HitShape::segment), // line
    shape(Ink::rectangle, HitShape::rectangleEdges), // rectangle
    shape(Ink::circle, HitShape::circle), // circle
    shape(Ink::ellipse, HitShape::ellipse), // ellipse
    shape(Ink::arrow, HitShape::segment), // arrow
    pen(Ink::freehand), // highlighter
    ToolTraits { .ink = Ink::none, .press = PressAction::placesText, .selectsTexts = true }, // text
    ToolTraits { .ink = Ink::none,
        .press = PressAction::tracksPointer,
        .isPassThrough = true,
        .showsCursorIndicator = false,
        .selectsBlurRegions = true,
        .selectsTexts = true }, // cursor
    ToolTraits { .ink = Ink::laserTrail, .keepsAllPoints = true, .fades = true }, // laserPointer
    ToolTraits { .ink = Ink::none, .press = PressAction::tracksPointer }, // magnifier
    ToolTraits { .wheelSetsWidth = true }, // eraser
    ToolTraits { .wheelSetsWidth = true }, // strokeWidth
    action, // undo
    action, // redo
    action, // clear
    action, // screenshotFull
    action, // screenshotRegion
    action, // quickColors
    action, // colorPicker
    action, // settingsTools
    action, // settingsColors
    action, // settingsShortcuts
    action, // whiteboard
    action, // settingsOrientation
    ToolTraits { .ink = Ink::none,
        .hitShape = HitShape::rectangleEdges,
        .cursor = CursorShape::crosshair,
        .makesPrivacyRectangle = true,
        .showsCursorIndicator = false,
        .selectsBlurRegions = true }, // blur
};

} // namespace

const ToolTraits& traitsOf(DrawingTool tool)
{
    return table[static_cast<size_t>(tool)];
}

DrawingTool widthKeyOf(DrawingTool tool)
{
    return traitsOf(tool).isShape ? DrawingTool::line : tool;
}

} // namespace pennoxa

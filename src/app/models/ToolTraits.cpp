/*
 * Maps each DrawingTool to a constant set of traits: ink, hit shape, press action, group, select
 * command and icon. traitsOf indexes a table by the tool's enum value. widthKeyOf uses the isShape
 * trait to make every shape share line's stroke width.
 */
#include "models/ToolTraits.h"

#include <array>

namespace pennoxa {

namespace {

using Ink = StrokeInk;

// Traits for a drawing pen: keeps every point and lets the wheel set the width. Fields not named
// here keep ToolTraits' defaults.
constexpr ToolTraits pen(Ink ink, ToolGroup group, const char* command, const char* icon)
{
    return { .ink = ink,
        .keepsAllPoints = true,
        .wheelSetsWidth = true,
        .group = group,
        .selectCommand = command,
        .icon = icon };
}

// Traits for a shape: sets isShape and the shapes group, which widthKeyOf and StrokeWidthTable
// depend on. It also carries the hit shape that Stroke::hitTest switches on.
constexpr ToolTraits shape(Ink ink, HitShape hit, const char* command, const char* icon)
{
    return { .ink = ink,
        .hitShape = hit,
        .isShape = true,
        .wheelSetsWidth = true,
        .group = ToolGroup::shapes,
        .selectCommand = command,
        .icon = icon };
}

// Indexed by the tool's value, in the order of DrawingTool.
constexpr std::array<ToolTraits, drawingToolCount> table {
    pen(Ink::freehand, ToolGroup::draw, "tool_freehand", "pencil"), // freehand
    shape(Ink::line, HitShape::segment, "tool_line", "line"), // line
    shape(Ink::rectangle, HitShape::rectangleEdges, "tool_rectangle", "square-rounded"), // rectangle
    shape(Ink::circle, HitShape::circle, "tool_circle", "circle"), // circle
    shape(Ink::ellipse, HitShape::ellipse, "tool_ellipse", "oval-vertical"), // ellipse
    shape(Ink::arrow, HitShape::segment, "tool_arrow", "arrow-up-right"), // arrow
    pen(Ink::freehand, ToolGroup::draw, "tool_highlighter", "highlight"), // highlighter
    ToolTraits { .ink = Ink::none,
        .press = PressAction::placesText,
        .selectsTexts = true,
        .group = ToolGroup::draw,
        .selectCommand = "tool_text",
        .icon = "typography" }, // text
    ToolTraits { .ink = Ink::none,
        .press = PressAction::tracksPointer,
        .isPassThrough = true,
        .showsCursorIndicator = false,
        .selectsBlurRegions = true,
        .selectsTexts = true,
        .selectCommand = "tool_cursor",
        .icon = "pointer" }, // cursor
    ToolTraits { .ink = Ink::laserTrail,
        .keepsAllPoints = true,
        .fades = true,
        .hasFixedStripPlace = true,
        .selectCommand = "tool_laser",
        .icon = "wand" }, // laserPointer
    ToolTraits { .ink = Ink::none,
        .press = PressAction::tracksPointer,
        .hasFixedStripPlace = true,
        .selectCommand = "tool_magnifier",
        .icon = "zoom-in-area" }, // magnifier
    ToolTraits { .wheelSetsWidth = true, .selectCommand = "tool_eraser", .icon = "eraser" }, // eraser
    ToolTraits { .ink = Ink::none,
        .hitShape = HitShape::rectangleEdges,
        .cursor = CursorShape::crosshair,
        .makesPrivacyRectangle = true,
        .showsCursorIndicator = false,
        .selectsBlurRegions = true,
        .group = ToolGroup::blur,
        .hasFixedStripPlace = true,
        .selectCommand = "tool_blur",
        .icon = "droplet-half-2" }, // blur
};

} // namespace

const ToolTraits& traitsOf(DrawingTool tool)
{
    // The table's position must equal the enum value. Inserting a tool into DrawingTool without
    // inserting its row at the same place shifts every later tool's traits.
    return table[static_cast<size_t>(tool)];
}

DrawingTool widthKeyOf(DrawingTool tool)
{
    // For example, rectangle, circle, ellipse and arrow all map to line, while freehand maps to
    // itself.
    return traitsOf(tool).isShape ? DrawingTool::line : tool;
}

} // namespace pennoxa

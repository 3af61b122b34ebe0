/*
 * Pins the per-tool traits table against an expected row for each drawing tool. It then checks
 * that the DrawingState model honours those traits: how many points a stroke keeps, which tools
 * share a width, laser strokes staying out of the drawing and out of undo, and which tool lets
 * clicks through. It also checks stroke-width clamping, the conversions between width and font
 * size, and the settings tab's whiteboard flag.
 */
#include "models/DrawingState.h"
#include "models/SettingsEnums.h"
#include "models/SettingsState.h"
#include "models/StrokeWidthTable.h"
#include "models/ToolTraits.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <string>

using namespace pennoxa;

namespace {

using D = DrawingTool;

// What each tool does, as the behaviour of the program states it; every drawing tool has a row.
struct ToolRow {
    DrawingTool tool;
    StrokeInk ink;
    HitShape hit;
    PressAction press;
    bool keepsAllPoints;
    bool isShape;
    bool wheelSetsWidth;
};

// Short alias for the press action that most rows use.
constexpr auto S = PressAction::startsStroke;

const ToolRow rows[] = {
    { D::freehand, StrokeInk::freehand, HitShape::polyline, S, true, false, true },
    { D::highlighter, StrokeInk::freehand, HitShape::polyline, S, true, false, true },
    { D::laserPointer, StrokeInk::laserTrail, HitShape::polyline, S, true, false, false },
    { D::line, StrokeInk::line, HitShape::segment, S, false, true, true },
    { D::arrow, StrokeInk::arrow, HitShape::segment, S, false, true, true },
    { D::rectangle, StrokeInk::rectangle, HitShape::rectangleEdges, S, false, true, true },
    { D::circle, StrokeInk::circle, HitShape::circle, S, false, true, true },
    { D::ellipse, StrokeInk::ellipse, HitShape::ellipse, S, false, true, true },
    { D::blur, StrokeInk::none, HitShape::rectangleEdges, S, false, false, false },
    { D::eraser, StrokeInk::dotOnly, HitShape::polyline, S, false, false, true },
    { D::text, StrokeInk::none, HitShape::polyline, PressAction::placesText, false, false, false },
    { D::cursor, StrokeInk::none, HitShape::polyline, PressAction::tracksPointer, false, false, false },
    { D::magnifier, StrokeInk::none, HitShape::polyline, PressAction::tracksPointer, false, false, false },
};

class ToolTraitsTest : public ::testing::TestWithParam<ToolRow> { };

// Names each instantiated case after its tool, so failures read by tool rather than by index.
std::string rowName(const ::testing::TestParamInfo<ToolRow>& info)
{
    return toolName(info.param.tool).toStdString();
}

} // namespace

TEST_P(ToolTraitsTest, TableMatchesTheToolsBehaviour)
{
    const ToolRow& row = GetParam();
    const ToolTraits& traits = traitsOf(row.tool);
    EXPECT_EQ(traits.ink, row.ink);
    EXPECT_EQ(traits.hitShape, row.hit);
    EXPECT_EQ(traits.press, row.press);
    EXPECT_EQ(traits.keepsAllPoints, row.keepsAllPoints);
    EXPECT_EQ(traits.isShape, row.isShape);
    EXPECT_EQ(traits.wheelSetsWidth, row.wheelSetsWidth);
    // Shape tools report line as their width key; every other tool is its own key.
    EXPECT_EQ(widthKeyOf(row.tool), row.isShape ? D::line : row.tool);
}

// The model keeps every point only for the pens and the laser; the others keep the start and the
// latest point.
TEST_P(ToolTraitsTest, ModelKeepsThePointsTheToolAsksFor)
{
    const ToolRow& row = GetParam();
    // Only tools whose press starts a stroke are exercised, and the eraser is excluded even though
    // its press starts one.
    if (row.press != S || row.tool == D::eraser) {
        GTEST_SKIP() << "makes no stroke";
    }
    FakeClock time;
    DrawingState state(time.clock());
    state.setTool(row.tool);
    state.startStroke({ 10, 10 });
    for (int i = 1; i <= 5; ++i) {
        state.addPointToStroke({ 10.0 + 10 * i, 10.0 + 10 * i });
    }
    ASSERT_TRUE(state.currentStroke().has_value());
    // The start plus five added points gives 6 for the pens and the laser, and 2 (start and
    // latest) for every other stroke tool.
    EXPECT_EQ(state.currentStroke()->points().size(), row.keepsAllPoints ? 6 : 2);
}

// Shapes share the width stored under `line`; every other tool keeps its own.
TEST_P(ToolTraitsTest, WidthIsSharedExactlyAmongTheShapes)
{
    const ToolRow& row = GetParam();
    FakeClock time;
    DrawingState state(time.clock());
    state.setTool(row.tool);
    // Sets 20 for the selected tool. line and rectangle must read 20 only when the selected tool
    // is a shape, and otherwise keep the untouched medium width.
    state.setStrokeWidth(20);
    EXPECT_EQ(state.strokeWidthForTool(D::line), row.isShape ? 20.0 : mediumStrokeWidth);
    EXPECT_EQ(state.strokeWidthForTool(D::rectangle), row.isShape ? 20.0 : mediumStrokeWidth);
    EXPECT_EQ(state.strokeWidthForTool(row.tool), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolTraitsTest, ::testing::ValuesIn(rows), rowName);

TEST(ToolTraitsRulesTest, OnlyTheLaserFadesAndItsStrokesLeaveTheDrawing)
{
    for (DrawingTool tool : allDrawingTools()) {
        EXPECT_EQ(traitsOf(tool).fades, tool == D::laserPointer) << toolName(tool).toStdString();
    }
    FakeClock time;
    DrawingState state(time.clock());
    state.setTool(D::laserPointer);
    state.startStroke({ 1, 1 });
    state.addPointToStroke({ 50, 50 });
    state.endStroke();
    // The finished laser stroke lands in laserStrokes, not strokes, and leaves nothing to undo.
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_EQ(state.laserStrokes().size(), 1);
    EXPECT_FALSE(state.canUndo());
}

TEST(ToolTraitsRulesTest, OnlyTheCursorLetsClicksThroughAndHidesTheIndicator)
{
    FakeClock time;
    DrawingState state(time.clock());
    for (DrawingTool tool : allDrawingTools()) {
        const ToolTraits& traits = traitsOf(tool);
        EXPECT_EQ(traits.isPassThrough, tool == D::cursor) << toolName(tool).toStdString();
        EXPECT_EQ(traits.showsCursorIndicator, tool != D::cursor && tool != D::blur)
            << toolName(tool).toStdString();
        EXPECT_EQ(traits.cursor == CursorShape::crosshair, tool == D::blur) << toolName(tool).toStdString();
        EXPECT_EQ(traits.makesPrivacyRectangle, tool == D::blur) << toolName(tool).toStdString();
        EXPECT_EQ(traits.selectsBlurRegions, tool == D::blur || tool == D::cursor)
            << toolName(tool).toStdString();
        EXPECT_EQ(traits.selectsTexts, tool == D::text || tool == D::cursor) << toolName(tool).toStdString();
        // The magnifier is skipped only for the drawing-mode check; its traits were already
        // checked above.
        if (tool == D::magnifier) {
            continue; // selecting it starts a capture; covered by its own tests
        }
        state.setTool(tool);
        EXPECT_EQ(state.isDrawingMode(), tool != D::cursor) << toolName(tool).toStdString();
    }
}

TEST(StrokeWidthRulesTest, ModelAndShortcutsUseTheirOwnLargestWidth)
{
    // 1 clamps up to 2 and 30 down to 24, while shortcuts stop at a lower maximum of 20.
    EXPECT_EQ(clampStrokeWidth(1), 2.0);
    EXPECT_EQ(clampStrokeWidth(30), 24.0);
    EXPECT_EQ(maxStrokeWidth, 24.0);
    EXPECT_EQ(maxShortcutStrokeWidth, 20.0);
}

TEST(StrokeWidthRulesTest, FontSizeIsFourStrokeWidths)
{
    struct Case {
        double width;
        double entry;
        double element;
    };
    // The entry size is four times the width. The element size matches it at 10 but reads 16 for
    // width 3 and 72 for width 24, against entry sizes 12 and 96. strokeWidthForFontSize inverts
    // the entry size.
    const Case cases[] = { { 3, 12, 16 }, { 10, 40, 40 }, { 24, 96, 72 } };
    for (const Case& c : cases) {
        EXPECT_EQ(textEntryFontSize(c.width), c.entry) << c.width;
        EXPECT_EQ(textElementFontSize(c.width), c.element) << c.width;
        EXPECT_EQ(strokeWidthForFontSize(c.entry), c.width) << c.width;
    }
}

TEST(SettingsTabTest, OnlyTheWhiteboardTabKeepsTheWhiteboardTool)
{
    SettingsState settings; // never loaded: changes stay in memory
    settings.setActiveSettingsTab(static_cast<int>(SettingsTab::whiteboard));
    EXPECT_TRUE(settings.isWhiteboardTabActive());
    settings.setActiveSettingsTab(static_cast<int>(SettingsTab::colors));
    EXPECT_FALSE(settings.isWhiteboardTabActive());
    // An out-of-range tab index reads as not the whiteboard tab.
    settings.setActiveSettingsTab(-1);
    EXPECT_FALSE(settings.isWhiteboardTabActive());
}

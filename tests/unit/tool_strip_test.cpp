/*
 * Tests how composeToolStrip turns a list of tool configuration entries into the toolbar's ordered
 * strip of items. It also tests the helpers around the strip: group membership, tooltip shortcut
 * suffixes, shortcut action names, wheel stepping within a tool group and through stroke-width
 * presets, and ToolbarUiState equality. The table cases build configurations from
 * defaultToolConfigs by disabling entries, enabling only some, or moving some to the front. They
 * compare strips through describe so that a failure prints a readable line.
 */
#include "widgets/ToolbarFakes.h"
#include "widgets/toolbar/ToolGroups.h"
#include "widgets/toolbar/ToolStrip.h"
#include "widgets/toolbar/ToolbarUiState.h"

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::defaultToolConfigs;
using enum StripItem;

namespace {

// Copies the default configuration and clears enabled on each entry whose tool is listed; unlisted
// entries keep their default state and their order.
QList<ToolbarToolEntry> withDisabled(std::initializer_list<ToolbarEntry> off)
{
    auto configs = defaultToolConfigs();
    for (auto& entry : configs) {
        if (std::find(off.begin(), off.end(), entry.tool) != off.end()) {
            entry.enabled = false;
        }
    }
    return configs;
}

// Enables exactly the listed tools and disables every other entry, so an empty list disables all
// of them.
QList<ToolbarToolEntry> onlyEnabled(std::initializer_list<ToolbarEntry> on)
{
    auto configs = defaultToolConfigs();
    for (auto& entry : configs) {
        entry.enabled = std::find(on.begin(), on.end(), entry.tool) != on.end();
    }
    return configs;
}

// Renders a strip as text: a divider becomes "|" and every other item becomes its name padded with
// a space on each side. For example, cursor, divider, eraser gives the padded cursor name, then
// "|", then the padded eraser name.
std::string describe(const QList<StripItem>& items)
{
    std::string text;
    for (const auto item : items) {
        text += item == divider ? "|" : std::string(" ") + stripItemName(item) + " ";
    }
    return text;
}

struct StripCase {
    const char* name;
    QList<ToolbarToolEntry> configs;
    QList<StripItem> expected;
};

class ToolStripTable : public ::testing::TestWithParam<StripCase> { };

TEST_P(ToolStripTable, ComposesTheStripFromTheConfiguration)
{
    const auto& c = GetParam();
    // Comparing the two rendered strings rather than the lists makes gtest print both strips in
    // full when they differ.
    EXPECT_EQ(describe(composeToolStrip(c.configs)), describe(c.expected)) << c.name;
}

// Cursor | Draw | Shapes | Eraser | Stroke width | Whiteboard, Laser Pointer | Undo, Redo, Clear |
// Screenshot | Blur, Magnifier | Settings | quick colours, colour selector.
const QList<StripItem> defaultStrip { cursor, divider, drawGroup, divider, shapesGroup, divider, eraser,
    divider, strokeWidth, divider, whiteboard, laserPointer, divider, undo, redo, clear, divider,
    screenshotGroup, divider, blur, magnifier, divider, settings, divider, quickColors, colorSelector,
    spacer };

// Moves ellipse, eraser, text and cursor to the front in that order and leaves the rest in default
// order; take returns a default-constructed entry if the tool is not found.
QList<ToolbarToolEntry> reordered()
{
    // Shapes first, then eraser, then the draw tools split around the cursor.
    auto configs = defaultToolConfigs();
    const auto take = [&](ToolbarEntry tool) {
        for (int i = 0; i < configs.size(); ++i) {
            if (configs[i].tool == tool) {
                return configs.takeAt(i);
            }
        }
        return ToolbarToolEntry {};
    };
    QList<ToolbarToolEntry> front { take(DrawingTool::ellipse), take(DrawingTool::eraser),
        take(DrawingTool::text), take(DrawingTool::cursor) };
    return front + configs;
}

// Notable cases: disabling all but one member of each group still yields the default strip. With
// both screenshots disabled, the screenshot group, blur and magnifier vanish together with their
// dividers. With everything disabled, only a leading divider, settings and the spacer remain.
INSTANTIATE_TEST_SUITE_P(Table, ToolStripTable,
    ::testing::Values(StripCase { "default", defaultToolConfigs(), defaultStrip },
        StripCase { "one member per group",
            withDisabled(
                { DrawingTool::highlighter, DrawingTool::text, DrawingTool::rectangle, DrawingTool::circle,
                    DrawingTool::ellipse, DrawingTool::arrow, ToolbarAction::screenshotRegion }),
            defaultStrip },
        StripCase { "screenshots disabled also hide blur and magnifier",
            withDisabled({ ToolbarAction::screenshotFull, ToolbarAction::screenshotRegion }),
            { cursor, divider, drawGroup, divider, shapesGroup, divider, eraser, divider, strokeWidth,
                divider, whiteboard, laserPointer, divider, undo, redo, clear, settings, divider, quickColors,
                colorSelector, spacer } },
        StripCase { "everything disabled but the stroke width", onlyEnabled({ ToolbarAction::strokeWidth }),
            { divider, strokeWidth, divider, settings, spacer } },
        StripCase { "everything disabled", onlyEnabled({}), { divider, settings, spacer } },
        StripCase { "groups sit at their first enabled member", reordered(),
            { shapesGroup, divider, eraser, divider, drawGroup, divider, cursor, divider, strokeWidth,
                divider, whiteboard, laserPointer, divider, undo, redo, clear, divider, screenshotGroup,
                divider, blur, magnifier, divider, settings, divider, quickColors, colorSelector, spacer } },
        StripCase { "only redo of the history buttons, blur without magnifier",
            withDisabled({ ToolbarAction::undo, ToolbarAction::clear, DrawingTool::magnifier }),
            { cursor, divider, drawGroup, divider, shapesGroup, divider, eraser, divider, strokeWidth,
                divider, whiteboard, laserPointer, divider, redo, divider, screenshotGroup, divider, blur,
                divider, settings, divider, quickColors, colorSelector, spacer } },
        StripCase { "magnifier without blur follows the screenshot button directly",
            withDisabled({ DrawingTool::blur, ToolbarAction::quickColors, ToolbarAction::colorPicker }),
            { cursor, divider, drawGroup, divider, shapesGroup, divider, eraser, divider, strokeWidth,
                divider, whiteboard, laserPointer, divider, undo, redo, clear, divider, screenshotGroup,
                magnifier, divider, settings, spacer } }));

// Only cursor is listed. Stroke width and the screenshot group still appear because unlisted tools
// count as enabled, but the draw group is absent because a group needs an entry to be placed.
TEST(ToolStrip, ToolsMissingFromTheConfigurationCountAsEnabled)
{
    QList<ToolbarToolEntry> configs { { DrawingTool::cursor, QStringLiteral("Cursor"), true } };
    const auto items = composeToolStrip(configs);
    EXPECT_TRUE(items.contains(strokeWidth));
    EXPECT_TRUE(items.contains(screenshotGroup));
    EXPECT_FALSE(items.contains(drawGroup)); // groups need an entry to be placed
}

TEST(ToolGroups, MembersAreTheEnabledEntriesInConfigurationOrder)
{
    auto configs = reordered();
    // After reordered(), ellipse sits at the front, so it leads the shapes members; the other
    // shapes follow in their default configuration order.
    const auto members = groupMembers(configs, ToolGroup::shapes);
    QList<ToolbarEntry> tools;
    for (const auto& m : members) {
        tools << m.tool;
    }
    EXPECT_EQ(tools,
        (QList<ToolbarEntry> { DrawingTool::ellipse, DrawingTool::line, DrawingTool::rectangle,
            DrawingTool::circle, DrawingTool::arrow }));
    EXPECT_TRUE(isShapeTool(DrawingTool::arrow));
    EXPECT_FALSE(isShapeTool(DrawingTool::freehand));
    EXPECT_EQ(toolGroup(DrawingTool::blur), ToolGroup::blur);
    EXPECT_EQ(toolGroup(DrawingTool::eraser), ToolGroup::none);
}

TEST(ToolGroups, TooltipSuffixComesFromTheFirstMatchingShortcut)
{
    // undo appears twice and clear has an empty shortcut. The cases check that the first match
    // wins, that an empty shortcut gives no suffix, and that an unlisted or absent action gives an
    // empty string.
    const QList<ToolbarShortcut> shortcuts { { QStringLiteral("undo"), QStringLiteral("Ctrl+Z") },
        { QStringLiteral("clear"), QString() }, { QStringLiteral("undo"), QStringLiteral("Ctrl+Y") } };
    EXPECT_EQ(shortcutSuffix(shortcuts, QStringLiteral("undo")), QStringLiteral(" (Ctrl+Z)"));
    EXPECT_EQ(shortcutSuffix(shortcuts, QStringLiteral("clear")), QString());
    EXPECT_EQ(shortcutSuffix(shortcuts, QStringLiteral("redo")), QString());
    EXPECT_EQ(shortcutSuffix(shortcuts, std::nullopt), QString());
}

TEST(ToolGroups, ShortcutActionsOfTools)
{
    EXPECT_EQ(actionForTool(DrawingTool::laserPointer), QStringLiteral("tool_laser"));
    EXPECT_EQ(actionForTool(DrawingTool::freehand), QStringLiteral("tool_freehand"));
    EXPECT_EQ(actionForTool(DrawingTool::blur), QStringLiteral("tool_blur"));
    EXPECT_EQ(actionForTool(DrawingTool::magnifier), QStringLiteral("tool_magnifier"));
}

struct WheelCase {
    DrawingTool current;
    double delta;
    DrawingTool expected;
};

class GroupWheelTable : public ::testing::TestWithParam<WheelCase> { };

TEST_P(GroupWheelTable, StepsThroughTheMembersAndWraps)
{
    // With members freehand, highlighter and text, a positive delta moves to the next member and
    // wraps at the end. A negative or zero delta moves to the previous member. A tool outside the
    // group goes to the first member whatever the delta.
    const QList<DrawingTool> members { DrawingTool::freehand, DrawingTool::highlighter, DrawingTool::text };
    const auto& c = GetParam();
    EXPECT_EQ(wheelStepInGroup(c.current, members, c.delta), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, GroupWheelTable,
    ::testing::Values(WheelCase { DrawingTool::freehand, 120, DrawingTool::highlighter },
        WheelCase { DrawingTool::text, 120, DrawingTool::freehand }, // wraps from last to first
        WheelCase { DrawingTool::freehand, -120, DrawingTool::text }, // and from first to last
        WheelCase { DrawingTool::highlighter, 0, DrawingTool::freehand }, // no vertical delta steps back
        WheelCase { DrawingTool::cursor, 120, DrawingTool::freehand }, // not a member: the first
        WheelCase { DrawingTool::line, -120, DrawingTool::freehand }));

struct WidthCase {
    double width;
    double delta;
    double expected;
};

class StrokeWheelTable : public ::testing::TestWithParam<WidthCase> { };

TEST_P(StrokeWheelTable, StepsThroughThePresets)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(wheelStepStrokeWidth(c.width, c.delta), c.expected) << c.width << " " << c.delta;
}

// A positive delta steps to a smaller width and a negative delta to a larger one, so 10 goes to 8
// or 12 and 16 scrolled up reaches 24. Out of range, 30 drops to 24 going down but stays going up,
// and 2 rises to 4 going up but stays going down.
INSTANTIATE_TEST_SUITE_P(Table, StrokeWheelTable,
    ::testing::Values(WidthCase { 4, 120, 4 }, // the smallest stays
        WidthCase { 24, -120, 24 }, // the largest stays
        WidthCase { 10, -120, 12 }, WidthCase { 10, 120, 8 }, //
        WidthCase { 4.05, 120, 4 }, // within 0.1 of a preset counts as on it
        WidthCase { 12, 0, 8 }, // no vertical delta counts as scrolling down
        WidthCase { 16, -120, 24 }, WidthCase { 30, 120, 24 }, WidthCase { 30, -120, 30 },
        WidthCase { 2, -120, 4 }, WidthCase { 2, 120, 2 }));

// Changes one model field at a time and requires both the state and its qHash to differ from the
// base, so a field left out of operator== or qHash fails with its index.
TEST(ToolbarUiState, EveryFieldTakesPartInEquality)
{
    pennoxa::testing::FakeAnnotations model;
    const ToolbarUiState base = ToolbarUiState::from(model);
    const QList<std::function<void()>> changes {
        [&] {
            model.position = { 21, 20 };
        },
        [&] { model.drawingMode = true; },
        [&] { model.dragging = true; },
        [&] { model.tool = DrawingTool::eraser; },
        [&] { model.width = 12.5; },
        [&] { model.color = 0xFF000000; },
        [&] { model.visible = false; },
        [&] { model.whiteboard = true; },
        [&] { model.collapsed = true; },
        [&] { model.locating = true; },
    };
    // Each pass first resets every field to a fresh FakeAnnotations' defaults, so only the one
    // change under test separates changed from base.
    for (int i = 0; i < changes.size(); ++i) {
        pennoxa::testing::FakeAnnotations fresh;
        model.position = fresh.position;
        model.drawingMode = fresh.drawingMode;
        model.dragging = fresh.dragging;
        model.tool = fresh.tool;
        model.width = fresh.width;
        model.color = fresh.color;
        model.visible = fresh.visible;
        model.whiteboard = fresh.whiteboard;
        model.collapsed = fresh.collapsed;
        model.locating = fresh.locating;
        ASSERT_EQ(ToolbarUiState::from(model), base);
        changes[i]();
        const ToolbarUiState changed = ToolbarUiState::from(model);
        EXPECT_NE(changed, base) << "field " << i;
        EXPECT_NE(qHash(changed), qHash(base)) << "field " << i;
    }
}

} // namespace

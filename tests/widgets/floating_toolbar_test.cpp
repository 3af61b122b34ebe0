/*
 * Checks the floating toolbar that the harness's make() builds from fake settings and a fake
 * model. A parameterised table lays out the strip for four settings profiles in both orientations.
 * Single tests then cover tooltips, group buttons, wheel cycling, dragging and collapsing by the
 * handle, size reports, rebuild triggers, border and shadow colours, and active marks. Tests
 * change settings or the model and then emit settings.changed() or call model.notify() so the
 * toolbar refreshes. They call finishAnimations on the window before reading animated geometry or
 * colours.
 */
#include "widgets/ToolbarHarness.h"
#include "widgets/toolbar/CompactToolButton.h"
#include "widgets/toolbar/DragHandle.h"
#include "widgets/toolbar/HoverTooltip.h"
#include "widgets/toolbar/MenuCoordinator.h"
#include "widgets/toolbar/ToolbarDivider.h"

using namespace pennoxa;
using namespace pennoxa::testing;

namespace {

// qobject_cast gives nullptr for a strip widget of another class rather than a pointer of the
// wrong type.
CompactToolButton* compact(QWidget* widget)
{
    return qobject_cast<CompactToolButton*>(widget);
}

// One row of the layout table: a label streamed into every failure message, and a change applied
// to the fake settings before the toolbar is built.
struct ConfigCase {
    const char* name;
    std::function<void(FakeSettings&)> configure;
};

// Parameterised by a settings profile and the horizontal flag; the table below yields four
// profiles times two orientations, eight cases.
class ToolbarStripLayout : public ToolbarHarness,
                           public ::testing::WithParamInterface<std::tuple<ConfigCase, bool>> { };

TEST_P(ToolbarStripLayout, LaysTheItemsOutInOrderAcrossA44PixelPanel)
{
    const auto& [config, horizontal] = GetParam();
    // The orientation and the profile must both be in settings before make(), which builds the
    // toolbar from them.
    settings.horizontal = horizontal;
    config.configure(settings);
    FloatingToolbar& bar = make();

    const QSize size = bar.size();
    // The cross-axis extent is the height when horizontal and the width when vertical.
    EXPECT_EQ(horizontal ? size.height() : size.width(), FloatingToolbar::thickness) << config.name;
    // Comparing with composeToolStrip over the same tool list keeps the check valid for every
    // profile without listing items per case.
    EXPECT_EQ(bar.stripItems(), composeToolStrip(settings.tools)) << config.name;

    // The drag handle comes first, so checking begins just past its far edge; previousEnd then
    // tracks the far edge of the last item checked.
    int previousEnd = horizontal ? bar.handle()->geometry().right() : bar.handle()->geometry().bottom();
    for (int i = 0; i < bar.stripItems().size(); ++i) {
        const StripItem kind = bar.stripItems().at(i);
        // stripWidget finds an item by its kind and its index among items of that kind; for the
        // second divider in the strip, occurrence counts the earlier one and becomes 1.
        int occurrence = 0;
        for (int j = 0; j < i; ++j) {
            occurrence += bar.stripItems().at(j) == kind ? 1 : 0;
        }
        QWidget* widget = bar.stripWidget(kind, occurrence);
        ASSERT_NE(widget, nullptr) << stripItemName(kind);
        // mapTo gives the widget's top-left in the bar's coordinates whatever its parent is, so
        // containment and centring are checked against bar.rect().
        const QRect r(widget->mapTo(&bar, QPoint(0, 0)), widget->size());
        // In order along the strip, never overlapping, and inside the panel.
        EXPECT_GT(horizontal ? r.left() : r.top(), previousEnd) << config.name << " " << stripItemName(kind);
        previousEnd = horizontal ? r.right() : r.bottom();
        EXPECT_TRUE(bar.rect().contains(r)) << config.name << " " << stripItemName(kind);
        // Centred across it.
        const int across = horizontal ? r.center().y() : r.center().x();
        // The tolerance of 1 absorbs integer rounding; with a thickness of 44, centres at 21, 22
        // or 23 pass.
        EXPECT_NEAR(across, FloatingToolbar::thickness / 2, 1) << config.name << " " << stripItemName(kind);
        if (kind == StripItem::divider) {
            // Dividers are 5 long along the strip and 32 across it, and the two sizes swap with
            // the orientation.
            EXPECT_EQ(widget->size(), horizontal ? QSize(5, 32) : QSize(32, 5));
        }
    }
    // The strip takes only the room its items need.
    EXPECT_LE((horizontal ? size.width() : size.height()) - previousEnd, 4) << config.name;
}

// Four profiles combined with both orientations; an empty lambda keeps the default settings.
INSTANTIATE_TEST_SUITE_P(Table, ToolbarStripLayout,
    ::testing::Combine(::testing::Values(ConfigCase { "default", [](FakeSettings&) {} },
                           ConfigCase { "one member per group",
                               [](FakeSettings& s) {
                                   // Per the case name, this leaves each group with one enabled
                                   // member.
                                   for (ToolbarEntry tool : std::initializer_list<ToolbarEntry> {
                                            DrawingTool::highlighter, DrawingTool::text,
                                            DrawingTool::rectangle, DrawingTool::circle, DrawingTool::ellipse,
                                            DrawingTool::arrow, ToolbarAction::screenshotRegion }) {
                                       s.setEnabled(tool, false);
                                   }
                               } },
                           ConfigCase { "screenshots disabled",
                               [](FakeSettings& s) {
                                   s.setEnabled(ToolbarAction::screenshotFull, false);
                                   s.setEnabled(ToolbarAction::screenshotRegion, false);
                               } },
                           ConfigCase { "everything disabled but the stroke width",
                               [](FakeSettings& s) {
                                   // Only the strokeWidth entry stays enabled; every other entry
                                   // is switched off.
                                   for (auto& entry : s.tools) {
                                       entry.enabled = entry.tool == ToolbarAction::strokeWidth;
                                   }
                               } }),
        ::testing::Bool()));

using FloatingToolbarTest = ToolbarHarness;

// Expected texts show the pattern: the label, then the shortcut in brackets when settings hold
// one; Cursor and the group buttons have no shortcut here and show the label alone.
TEST_F(FloatingToolbarTest, TooltipsCarryTheShortcutOfTheirAction)
{
    make();
    EXPECT_EQ(compact(item(StripItem::undo))->config().tooltip, QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(compact(item(StripItem::redo))->config().tooltip, QStringLiteral("Redo (Ctrl+Shift+Z)"));
    EXPECT_EQ(compact(item(StripItem::clear))->config().tooltip, QStringLiteral("Clear")); // not "Clear All"
    EXPECT_EQ(compact(item(StripItem::magnifier))->config().tooltip, QStringLiteral("Magnifier (m)"));
    EXPECT_EQ(compact(item(StripItem::cursor))->config().tooltip, QStringLiteral("Cursor"));
    EXPECT_EQ(compact(item(StripItem::drawGroup))->config().tooltip, QStringLiteral("Draw"));
    EXPECT_EQ(compact(item(StripItem::screenshotGroup))->config().tooltip, QStringLiteral("Screenshot"));
}

TEST_F(FloatingToolbarTest, TooltipAppearsAfterTheDelayAndGoesOnLeave)
{
    make();
    auto* undo = compact(item(StripItem::undo));
    hover(undo);
    // Hovering arms the button's own tooltip timer, whose interval is 1000 ms; the tooltip stays
    // hidden until it fires.
    QTimer& timer = undo->tooltip().timer();
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 1000);
    EXPECT_FALSE(undo->tooltip().isShown());
    fire(timer);
    ASSERT_TRUE(undo->tooltip().isShown());
    // A point away from the toolbar counts as leaving the button, and the tooltip is hidden at
    // once, with no second delay.
    hoverAt({ 900, 700 });
    EXPECT_FALSE(undo->tooltip().isShown());
}

// Highlighter is left alone in the draw group and arrow alone among the shapes. Each group button
// then acts as that tool's plain button: own name and shortcut, no menu, no popup on hover, and no
// wheel cycling even with wheelGroups on.
TEST_F(FloatingToolbarTest, SingleMemberGroupIsAPlainButtonForThatTool)
{
    for (auto tool : { DrawingTool::freehand, DrawingTool::text, DrawingTool::line, DrawingTool::rectangle,
             DrawingTool::circle, DrawingTool::ellipse }) {
        settings.setEnabled(tool, false);
    }
    // The binding is stored under the highlighter's settings key, so the draw button's tooltip
    // must show it.
    settings.keys.append({ QStringLiteral("tool_highlighter"), QStringLiteral("Ctrl+H") });
    settings.wheelGroups = true;
    make();
    auto* draw = compact(item(StripItem::drawGroup));
    EXPECT_EQ(draw->config().tooltip, QStringLiteral("Highlighter (Ctrl+H)"));
    EXPECT_FALSE(draw->config().hasMenu);
    EXPECT_EQ(compact(item(StripItem::shapesGroup))->config().tooltip, QStringLiteral("Arrow"));

    hover(draw);
    EXPECT_FALSE(draw->isPopupOpen());
    wheel(draw, -120);
    // The model's initial tool is the cursor, and the wheel leaves it there.
    EXPECT_EQ(model.tool, DrawingTool::cursor); // no wheel handling
    press(draw);
    EXPECT_EQ(model.tool, DrawingTool::highlighter);
    EXPECT_TRUE(draw->config().isActive);
}

// The draw group remembers its last tool; when that tool is disabled, the button shows and selects
// the group's first enabled member.
TEST_F(FloatingToolbarTest, GroupFallsBackToItsFirstMemberWhenTheRememberedOneIsDisabled)
{
    model.tool = DrawingTool::text;
    make();
    EXPECT_EQ(toolbar->lastDrawTool(), DrawingTool::text);
    EXPECT_EQ(compact(item(StripItem::drawGroup))->config().icon, QStringLiteral("typography"));

    // Switching to the cursor first leaves only lastDrawTool pointing at the tool about to be
    // disabled.
    model.tool = DrawingTool::cursor;
    settings.setEnabled(DrawingTool::text, false);
    Q_EMIT settings.changed();
    auto* draw = compact(item(StripItem::drawGroup));
    EXPECT_EQ(draw->config().icon, QStringLiteral("pencil"));
    press(draw);
    EXPECT_EQ(model.tool, DrawingTool::freehand);
}

TEST_F(FloatingToolbarTest, WheelOverAGroupCyclesItsMembersOnlyWhenEnabled)
{
    model.tool = DrawingTool::freehand;
    make();
    QWidget* draw = item(StripItem::drawGroup);
    wheel(draw, -120); // towards the user: the next member
    EXPECT_EQ(model.tool, DrawingTool::freehand);

    // wheelGroups is read when the wheel event arrives; no changed() signal is emitted before the
    // second wheel works.
    settings.wheelGroups = true;
    wheel(draw, -120);
    EXPECT_EQ(model.tool, DrawingTool::highlighter);
    // From highlighter, two steps back go to freehand and then wrap to text, the group's last
    // member.
    wheel(draw, 120);
    wheel(draw, 120);
    EXPECT_EQ(model.tool, DrawingTool::text); // wrapped from the first to the last

    model.tool = DrawingTool::eraser;
    wheel(item(StripItem::shapesGroup), 120);
    EXPECT_EQ(model.tool, DrawingTool::line); // not a member: the first one
}

// The panel starts at (20, 20), and five moves of (-10, -8) add up to (-50, -40). It therefore
// ends at (-30, -20), partly outside the window, and exactly one position is stored, on release.
TEST_F(FloatingToolbarTest, DraggingTheHandleMovesThePanelAndPersistsOnlyAtTheEnd)
{
    FloatingToolbar& bar = make();
    DragHandle* handle = bar.handle();
    // Moves are given in window coordinates: the handle itself moves along.
    const QPoint start = handle->mapTo(window.get(), handle->rect().center());
    hoverAt(start);
    // The press lands at start, in window coordinates, on the widget the harness's handle()
    // returns.
    QTest::mousePress(this->handle(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 5; ++step) {
        hoverAt(start + QPoint(-10 * step, -8 * step));
    }
    // Mid-drag the model flags dragging and the handle is highlighted, but nothing has been stored
    // yet.
    EXPECT_TRUE(model.dragging);
    EXPECT_TRUE(handle->isHighlighted());
    EXPECT_TRUE(settings.storedPositions.isEmpty());
    // Past the window's edge is allowed.
    EXPECT_LT(model.position.x(), 0);
    EXPECT_LT(model.position.y(), 0);
    EXPECT_EQ(bar.pos(), model.position.toPoint());

    QTest::mouseRelease(this->handle(), Qt::LeftButton, {}, start + QPoint(-50, -40));
    EXPECT_FALSE(model.dragging);
    ASSERT_EQ(settings.storedPositions.size(), 1);
    EXPECT_EQ(settings.storedPositions.first(), model.position);
    // The release point gives the total offset from (20, 20).
    EXPECT_EQ(model.position, QPointF(20 - 50, 20 - 40));
    EXPECT_FALSE(model.collapsed); // a drag is not a tap
}

TEST_F(FloatingToolbarTest, TapOnTheHandleCollapsesAroundAFixedHandle)
{
    FloatingToolbar& bar = make();
    const QSize expanded = bar.size();
    const QPoint handleAt = bar.handle()->mapTo(window.get(), QPoint(0, 0));
    // Clearing sizes makes sizes.last() the report from the collapse, not from construction.
    sizes.clear();

    press(bar.handle());
    ASSERT_TRUE(model.collapsed);
    finishAnimations(window.get());
    // Collapsed, the panel is a 44 by 44 square around the handle. The handle's window position is
    // unchanged, so the panel shrinks towards it.
    EXPECT_EQ(bar.size(), QSize(44, 44));
    EXPECT_EQ(bar.handle()->mapTo(window.get(), QPoint(0, 0)), handleAt);
    EXPECT_EQ(bar.handle()->rotation(), 0.0);
    EXPECT_EQ(sizes.last(), QSizeF(44, 44));

    // A second tap expands again; the handle's rotation goes back to 180.
    press(bar.handle());
    finishAnimations(window.get());
    EXPECT_EQ(bar.size(), expanded);
    EXPECT_EQ(bar.handle()->rotation(), 180.0);
    EXPECT_EQ(sizes.last(), QSizeF(expanded));
}

TEST_F(FloatingToolbarTest, SizeIsReportedOncePerChange)
{
    FloatingToolbar& bar = make();
    // make() reports the size once. A model notification and a settings change that alter nothing
    // shown must not add a report.
    ASSERT_EQ(sizes.size(), 1);
    EXPECT_EQ(sizes.first(), QSizeF(bar.size()));
    model.notify();
    Q_EMIT settings.changed();
    finishAnimations(window.get());
    EXPECT_EQ(sizes.size(), 1);

    // Turning horizontal ends at a length that holds every item, and that length is reported.
    settings.horizontal = true;
    Q_EMIT settings.changed();
    finishAnimations(window.get());
    EXPECT_EQ(sizes.last(), QSizeF(bar.size()));
    EXPECT_EQ(bar.height(), 44);
    // The colour selector is checked as the strip's far end; if it lies inside bar.rect(), the
    // horizontal length grew to hold every item.
    QWidget* last = item(StripItem::colorSelector);
    EXPECT_TRUE(bar.rect().contains(QRect(last->mapTo(&bar, QPoint(0, 0)), last->size())));
}

TEST_F(FloatingToolbarTest, RebuildsOnlyWhenAShownValueChanges)
{
    make();
    auto* undo = compact(item(StripItem::undo));
    // A shortcut edited without a settings notification is not picked up by a model notification
    // that changes nothing the toolbar shows (as while drawing)...
    settings.keys[0].keyCombo = QStringLiteral("Ctrl+U");
    model.notify();
    EXPECT_EQ(undo->config().tooltip, QStringLiteral("Undo (Ctrl+Z)"));
    // ... but by one that does.
    model.color = 0xFF00FF00;
    model.notify();
    EXPECT_EQ(undo->config().tooltip, QStringLiteral("Undo (Ctrl+U)"));
}

TEST_F(FloatingToolbarTest, BorderShowsTheAccentWhileDrawingOrFocusedOnTheCursor)
{
    FloatingToolbar& bar = make();
    const QColor accent = QColor::fromRgb(settings.accent);
    // The border colour animates, so each read finishes the animations first.
    const auto border = [&] {
        finishAnimations(window.get());
        return bar.borderColor();
    };
    EXPECT_EQ(border().rgb(), accent.rgb()); // cursor tool, window focused
    // The accent is drawn at 0.6 opacity.
    EXPECT_NEAR(border().alphaF(), 0.6, 0.01);

    // With the window unfocused and the cursor tool still current, the border leaves the accent
    // after refresh().
    desktop.focused = false;
    bar.refresh();
    EXPECT_NE(border().rgb(), accent.rgb());

    // A drawing tool brings the accent back even while the window is unfocused.
    model.setTool(DrawingTool::freehand); // drawing mode
    EXPECT_EQ(border().rgb(), accent.rgb());
}

TEST_F(FloatingToolbarTest, LocatingGlowsInTheDrawingColourAndFadesBack)
{
    FloatingToolbar& bar = make();
    // At rest there is a single black shadow.
    ASSERT_EQ(bar.shadows().size(), 1);
    EXPECT_EQ(bar.shadows().first().color.rgb(), QColor(Qt::black).rgb());

    model.color = 0xFF1F4ED8;
    model.locating = true;
    model.notify();
    finishAnimations(window.get());
    // While locating, a second shadow is added. The first takes the drawing colour's hue at 0.6
    // lightness with spread 5; the second has spread 40 and 0.6 opacity.
    ASSERT_EQ(bar.shadows().size(), 2);
    const QColor glow = bar.shadows().at(0).color;
    EXPECT_NEAR(glow.toHsl().lightnessF(), 0.6, 0.01);
    EXPECT_NEAR(glow.hslHueF(), QColor::fromRgb(0xFF1F4ED8).hslHueF(), 0.01);
    EXPECT_EQ(bar.shadows().at(0).spread, 5);
    EXPECT_EQ(bar.shadows().at(1).spread, 40);
    EXPECT_NEAR(bar.shadows().at(1).color.alphaF(), 0.6, 0.01);

    // When locating ends and the fade completes, only the single shadow remains.
    model.locating = false;
    model.notify();
    finishAnimations(window.get());
    EXPECT_EQ(bar.shadows().size(), 1);
}

TEST_F(FloatingToolbarTest, FollowsTheModelPositionAndReportsHover)
{
    FloatingToolbar& bar = make();
    // The bar moves to model.position on notify, and its input region is its own rectangle at that
    // spot in window coordinates.
    model.position = { 300, 200 };
    model.notify();
    EXPECT_EQ(bar.pos(), QPoint(300, 200));
    EXPECT_EQ(bar.inputRegion(), QRegion(QRect(QPoint(300, 200), bar.size())));

    hover(item(StripItem::cursor));
    EXPECT_EQ(hoverEnters, 1);
    // Moving from one button to another inside the panel adds no enter; a point outside counts one
    // exit.
    hover(item(StripItem::eraser)); // moving inside the panel is no new entry
    EXPECT_EQ(hoverEnters, 1);
    hoverAt({ 1200, 780 });
    EXPECT_EQ(hoverExits, 1);
}

// Switching to vertical makes the width 44 and turns each divider from 5 by 32 to 32 by 5.
TEST_F(FloatingToolbarTest, TurningVerticalRotatesTheDividers)
{
    settings.horizontal = true;
    FloatingToolbar& bar = make();
    EXPECT_EQ(bar.height(), 44);
    EXPECT_EQ(item(StripItem::divider)->size(), QSize(5, 32));
    settings.horizontal = false;
    Q_EMIT settings.changed();
    finishAnimations(window.get());
    EXPECT_EQ(bar.width(), 44);
    EXPECT_EQ(item(StripItem::divider)->size(), QSize(32, 5));
}

// Active marks follow model.setTool; a group is marked active when its member is, and shows that
// member's icon.
TEST_F(FloatingToolbarTest, ActiveMarksFollowTheCurrentTool)
{
    make();
    EXPECT_TRUE(compact(item(StripItem::cursor))->config().isActive);
    model.setTool(DrawingTool::laserPointer);
    EXPECT_FALSE(compact(item(StripItem::cursor))->config().isActive);
    EXPECT_TRUE(compact(item(StripItem::laserPointer))->config().isActive);
    model.setTool(DrawingTool::ellipse);
    auto* shapes = compact(item(StripItem::shapesGroup));
    EXPECT_TRUE(shapes->config().isActive);
    EXPECT_EQ(shapes->config().icon, QStringLiteral("oval-vertical"));
    EXPECT_FALSE(compact(item(StripItem::undo))->config().isActive);
}

} // namespace

/*
 * Tests DrawingState: tools and drawing mode, per-tool stroke widths, strokes from start through
 * added points to end, and privacy rectangles. It also covers laser trails that fade on a timer,
 * undo, toolbar collapse and locate, reset and disposal. A FakeClock drives every timestamp, so
 * fades and region ids are deterministic. A QSignalSpy on changed checks that each change notifies
 * the expected number of times and raises version by one per notification. Timers are found by
 * object name and either ticked by hand or left to the event loop, and queued drawing events are
 * flushed with runPostedEvents.
 */
#include "models/DrawingState.h"
#include "support/ModelFixtures.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace pennoxa;

namespace {

// state is built from the fake clock and the spy watches state, so the members must stay in this
// declaration order.
class DrawingStateTest : public ::testing::Test {
protected:
    FakeClock time;
    DrawingState state { time.clock() };
    QSignalSpy changed { &state, &DrawingState::changed };

    // Every notification raises the version by exactly one.
    void expectOneVersionPerNotification(quint64 versionBefore) const
    {
        EXPECT_EQ(state.version() - versionBefore, static_cast<quint64>(changed.count()));
    }

    // Finds a QTimer child by object name; null when none has that name, which callers assert
    // against.
    QTimer* timer(const char* name) { return state.findChild<QTimer*>(QString::fromLatin1(name)); }

    // Leaves the text tool active with one element selected, its id read back rather than assumed.
    void selectText()
    {
        state.setTool(DrawingTool::text);
        state.addTextElement(QStringLiteral("hi"), { 10, 10 });
        state.setSelectedTextElement(state.textElements().front().id);
    }
};

} // namespace

TEST_F(DrawingStateTest, StartsWithTheDocumentedDefaults)
{
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(state.currentStrokeWidth(), 12.0);
    // The default colour, as a 32-bit value with full alpha.
    EXPECT_EQ(state.currentColor(), 0xFFF44336u);
    EXPECT_EQ(state.toolbarPosition(), QPointF(20, 20));
    EXPECT_EQ(state.version(), 0u);
    EXPECT_EQ(state.currentPrivacyEffect().sigma, 15.0);
    EXPECT_FALSE(state.isDrawingMode());
    EXPECT_TRUE(state.areDrawingsVisible());
    EXPECT_TRUE(state.useSeparateStrokeWidths());
    EXPECT_TRUE(state.blurAllowUndoRedo && state.blurAllowEraser && state.blurAllowClearAll);
    EXPECT_FALSE(state.blurClearOnMinimize);
    EXPECT_FALSE(state.currentStroke().has_value());
    // Ten tools have an entry at start, in this fixed order; the eraser has none until a width is
    // set on it.
    const QList<QPair<QString, double>> widths {
        { "freehand", 12.0 },
        { "highlighter", 12.0 },
        { "text", 12.0 },
        { "laserPointer", 12.0 },
        { "line", 12.0 },
        { "rectangle", 12.0 },
        { "circle", 12.0 },
        { "ellipse", 12.0 },
        { "arrow", 12.0 },
        { "blur", 12.0 },
    };
    EXPECT_EQ(state.getStrokeWidthsMap(), widths);
}

// An operation on a fresh state and the number of changed signals it must emit; version must end
// equal to that number.
struct NotificationCase {
    const char* name;
    std::function<void(DrawingState&)> operation;
    int notifications;
};

// Printing only the name keeps gtest from dumping the raw bytes of the std::function when it shows
// a parameter.
void PrintTo(const NotificationCase& c, std::ostream* os)
{
    *os << c.name;
}

class DrawingStateNotificationTest : public ::testing::TestWithParam<NotificationCase> { };

TEST_P(DrawingStateNotificationTest, NotifiesOncePerChangeWithARisingVersion)
{
    const NotificationCase& c = GetParam();
    FakeClock time;
    DrawingState state(time.clock());
    QSignalSpy changed(&state, &DrawingState::changed);
    c.operation(state);
    EXPECT_EQ(changed.count(), c.notifications);
    EXPECT_EQ(state.version(), static_cast<quint64>(c.notifications));
}

// Only the setters with an Unchanged case stay silent when given the current value; others notify
// even then, such as setDrawingMode(false) on a fresh state.
INSTANTIATE_TEST_SUITE_P(DrawingState, DrawingStateNotificationTest,
    ::testing::Values(NotificationCase { "setColor", [](DrawingState& s) { s.setColor(0xFF000000); }, 1 },
        NotificationCase { "setStrokeWidth", [](DrawingState& s) { s.setStrokeWidth(4); }, 1 },
        NotificationCase { "setPrivacyEffect", [](DrawingState& s) { s.setPrivacyEffect({ 3 }); }, 1 },
        NotificationCase { "setToolbarPosition",
            [](DrawingState& s) {
                s.setToolbarPosition({ 1, 2 });
            },
            1 },
        NotificationCase { "setDraggingToolbar", [](DrawingState& s) { s.setDraggingToolbar(false); }, 1 },
        NotificationCase { "toggleDrawingMode", [](DrawingState& s) { s.toggleDrawingMode(); }, 1 },
        NotificationCase { "setDrawingMode", [](DrawingState& s) { s.setDrawingMode(false); }, 1 },
        NotificationCase { "textEntryChanged", [](DrawingState& s) { s.setTextEntryActive(true); }, 1 },
        NotificationCase { "textEntryUnchanged", [](DrawingState& s) { s.setTextEntryActive(false); }, 0 },
        NotificationCase {
            "clickThroughChanged", [](DrawingState& s) { s.setModifierClickThroughActive(true); }, 1 },
        NotificationCase {
            "clickThroughUnchanged", [](DrawingState& s) { s.setModifierClickThroughActive(false); }, 0 },
        NotificationCase { "clearOnMinimizeChanged",
            [](DrawingState& s) { s.setClearAnnotationsOnToolbarMinimize(true); }, 1 },
        NotificationCase { "clearOnMinimizeUnchanged",
            [](DrawingState& s) { s.setClearAnnotationsOnToolbarMinimize(false); }, 0 },
        NotificationCase {
            "separateWidthsOff", [](DrawingState& s) { s.setUseSeparateStrokeWidths(false); }, 1 },
        NotificationCase {
            "separateWidthsUnchanged", [](DrawingState& s) { s.setUseSeparateStrokeWidths(true); }, 0 },
        NotificationCase { "loadStrokeWidthsIsSilent",
            [](DrawingState& s) {
                // Loading widths, as from saved settings, never notifies.
                s.loadStrokeWidths({ { "freehand", 4 } });
            },
            0 },
        NotificationCase { "toggleToolbarCollapse", [](DrawingState& s) { s.toggleToolbarCollapse(); }, 1 },
        NotificationCase { "resetToDefaults", [](DrawingState& s) { s.resetToDefaults(); }, 1 },
        // Clearing each selection notifies, then the tool change.
        NotificationCase { "setTool", [](DrawingState& s) { s.setTool(DrawingTool::freehand); }, 3 },
        NotificationCase { "startStroke",
            [](DrawingState& s) {
                // Starting a stroke notifies once.
                s.startStroke({ 1, 1 });
            },
            1 },
        NotificationCase { "addPointWhileIdle",
            [](DrawingState& s) {
                // Points and ends without a stroke in progress are ignored.
                s.addPointToStroke({ 1, 1 });
            },
            0 },
        NotificationCase { "endStrokeWhileIdle", [](DrawingState& s) { s.endStroke(); }, 0 },
        NotificationCase {
            "selectText", [](DrawingState& s) { s.setSelectedTextElement(QStringLiteral("1")); }, 1 },
        NotificationCase { "clearBlurSelection", [](DrawingState& s) { s.clearSelectedBlurRegion(); }, 1 },
        NotificationCase { "undoWithEmptyHistory", [](DrawingState& s) { s.undo(); }, 0 },
        NotificationCase { "clearAllWhenEmpty", [](DrawingState& s) { s.clearAll(); }, 1 },
        NotificationCase { "eraseMiss",
            [](DrawingState& s) {
                // Erasing where there is no stroke emits nothing.
                s.eraseAt({ 1, 1 });
            },
            0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingStateTest, ShapeToolsShareOneWidthWithSeparateWidthsOn)
{
    // With separate widths on, the five shape tools share one entry, so setting it on the
    // rectangle sets all five while freehand keeps its own.
    state.setTool(DrawingTool::rectangle);
    state.setStrokeWidth(20);
    for (DrawingTool tool : { DrawingTool::line, DrawingTool::rectangle, DrawingTool::circle,
             DrawingTool::ellipse, DrawingTool::arrow }) {
        EXPECT_EQ(state.strokeWidthForTool(tool), 20.0) << toolName(tool).toStdString();
    }
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::freehand), 12.0);
    // A tool switch loads that tool's width into the current width.
    state.setTool(DrawingTool::freehand);
    EXPECT_EQ(state.currentStrokeWidth(), 12.0);
    state.setTool(DrawingTool::ellipse);
    EXPECT_EQ(state.currentStrokeWidth(), 20.0);
}

TEST_F(DrawingStateTest, WidthsAreClampedAndToolsWithoutAnEntryGetOneLast)
{
    // Asked and stored widths: the range is 2 to 24, and in-range values such as 7.5 pass
    // unchanged.
    const std::pair<double, double> cases[] = { { 1, 2 }, { 30, 24 }, { 7.5, 7.5 }, { -5, 2 } };
    state.setTool(DrawingTool::freehand);
    for (const auto& [asked, stored] : cases) {
        state.setStrokeWidth(asked);
        EXPECT_EQ(state.currentStrokeWidth(), stored);
        EXPECT_EQ(state.strokeWidthForTool(DrawingTool::freehand), stored);
    }
    // A tool without an entry reports the default 12.
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::eraser), 12.0);
    state.setTool(DrawingTool::eraser);
    // A width set on such a tool adds its entry at the end, making eleven.
    state.setStrokeWidth(6);
    const auto widths = state.getStrokeWidthsMap();
    ASSERT_EQ(widths.size(), 11);
    EXPECT_EQ(widths.back(), (QPair<QString, double> { "eraser", 6.0 }));
}

TEST_F(DrawingStateTest, SharedWidthsMoveTogether)
{
    state.setTool(DrawingTool::freehand);
    state.setStrokeWidth(4);
    // Turning separate widths off sets every tool to the width in use, 4.
    state.setUseSeparateStrokeWidths(false);
    EXPECT_EQ(state.currentStrokeWidth(), 4.0);
    for (const auto& [name, width] : state.getStrokeWidthsMap()) {
        EXPECT_EQ(width, 4.0) << name.toStdString();
    }
    state.setTool(DrawingTool::arrow);
    // While shared, a width set on any tool goes to all of them.
    state.setStrokeWidth(16);
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::freehand), 16.0);
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::highlighter), 16.0);

    // Turning separate widths back on starts every tool from the width in use.
    state.setStrokeWidth(8);
    state.setUseSeparateStrokeWidths(true);
    state.setStrokeWidth(24);
    // Arrow and line share the shape entry, so only that entry takes 24, while freehand keeps the
    // 8 it had when separate widths came back.
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::freehand), 8.0);
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::line), 24.0);
}

TEST_F(DrawingStateTest, LoadStrokeWidthsTakesKnownToolsWithAnEntryOnly)
{
    state.loadStrokeWidths({ { "freehand", 40 }, { "eraser", 5 }, { "pencil", 3 }, { "line", 1 } });
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::freehand), 24.0);
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::circle), 2.0);
    EXPECT_EQ(state.getStrokeWidthsMap().size(), 10);
    EXPECT_EQ(state.strokeWidthForTool(DrawingTool::eraser), 12.0);
    EXPECT_EQ(changed.count(), 0);

    // With the loaded tool current, the current width follows the load too.
    state.setTool(DrawingTool::freehand);
    state.loadStrokeWidths({ { "freehand", 16 } });
    EXPECT_EQ(state.currentStrokeWidth(), 16.0);
}

TEST_F(DrawingStateTest, StrokeWidthCallbackRunsAfterTheNotification)
{
    quint64 versionSeen = 0;
    // The callback reads version, so it sees 1 only if the notification has already been emitted.
    state.onStrokeWidthChanged = [&] { versionSeen = state.version(); };
    state.setStrokeWidth(8);
    EXPECT_EQ(versionSeen, 1u);
}

TEST_F(DrawingStateTest, WidthAndColourChangeTheSelectedTextAsOneUndoableStep)
{
    selectText();
    const qsizetype steps = state.undoStackSize();
    state.setStrokeWidth(3); // 3 x 4 = 12, raised to the smallest font size
    EXPECT_EQ(state.textElements().front().fontSize, 16.0);
    // A width change on selected text is one undo step; the font follows the width times four,
    // kept between 16 and 72.
    EXPECT_EQ(state.undoStackSize(), steps + 1);
    state.setStrokeWidth(20); // 80, lowered to the largest
    EXPECT_EQ(state.textElements().front().fontSize, 72.0);
    state.setColor(0xFF00FF00);
    EXPECT_EQ(state.textElements().front().color, 0xFF00FF00u);
    EXPECT_EQ(state.undoStackSize(), steps + 3);

    // Undo works back one step at a time: first the colour, then the font size of the second width
    // change, leaving the 16 from the first.
    state.undo();
    EXPECT_EQ(state.textElements().front().color, 0xFFF44336u);
    state.undo();
    EXPECT_EQ(state.textElements().front().fontSize, 16.0);
}

TEST_F(DrawingStateTest, ShapesKeepOnlyTheStartAndTheLatestPoint)
{
    // Shape and blur strokes keep two points, the start and the latest; free strokes keep the
    // start plus all 50 added points.
    const std::pair<DrawingTool, qsizetype> cases[] = {
        { DrawingTool::rectangle, 2 },
        { DrawingTool::arrow, 2 },
        { DrawingTool::blur, 2 },
        { DrawingTool::freehand, 51 },
        { DrawingTool::highlighter, 51 },
        { DrawingTool::laserPointer, 51 },
    };
    for (const auto& [tool, kept] : cases) {
        state.setTool(tool);
        state.startStroke({ 0, 0 });
        for (int i = 1; i <= 50; ++i) {
            // Each point takes the fake clock's time, 5 ms apart, so the last must carry the
            // latest time.
            time.now += 5;
            state.addPointToStroke({ i * 2.0, i * 1.0 });
        }
        const auto stroke = state.currentStroke();
        ASSERT_TRUE(stroke.has_value());
        EXPECT_EQ(stroke->points().size(), kept) << toolName(tool).toStdString();
        EXPECT_EQ(stroke->points().front().position, QPointF(0, 0));
        EXPECT_EQ(stroke->points().back().position, QPointF(100, 50));
        EXPECT_EQ(stroke->points().back().timestamp, time.now);
        EXPECT_EQ(stroke->tool(), tool);
        // Ends the stroke so the next case starts from a fresh one with another tool.
        state.endStroke();
    }
}

// The stroke in progress grows point by point; a shape keeps its first and latest points, and a
// style changed mid-stroke shows at once on every point drawn so far.
TEST_F(DrawingStateTest, StrokeInProgressFollowsItsPointsAndTheCurrentStyle)
{
    state.setTool(DrawingTool::freehand);
    state.startStroke({ 0, 0 });
    for (int i = 1; i <= 40; ++i) {
        state.addPointToStroke({ i * 5.0, (i % 3) * 7.0 });
    }
    auto stroke = state.currentStroke();
    ASSERT_TRUE(stroke.has_value());
    EXPECT_EQ(stroke->points().size(), 41);
    // x runs 0 to 200 in steps of 5 and y takes 0, 7 or 14 by i modulo 3, so the bounds are 200 by
    // 14.
    EXPECT_EQ(stroke->bounds(), QRectF(0, 0, 200, 14));
    // Style changes during a stroke apply to the stroke in progress at once without touching its
    // points.
    state.setColor(0xFF00FF00);
    state.setStrokeWidth(20);
    stroke = state.currentStroke();
    EXPECT_EQ(stroke->color(), 0xFF00FF00u);
    EXPECT_EQ(stroke->strokeWidth(), 20.0);
    EXPECT_EQ(stroke->points().size(), 41);
    state.endStroke();

    state.setTool(DrawingTool::rectangle);
    state.startStroke({ 10, 10 });
    state.addPointToStroke({ 20, 30 });
    state.addPointToStroke({ 50, 60 });
    stroke = state.currentStroke();
    ASSERT_EQ(stroke->points().size(), 2);
    EXPECT_EQ(stroke->points().front().position, QPointF(10, 10));
    EXPECT_EQ(stroke->points().back().position, QPointF(50, 60));
    EXPECT_EQ(stroke->tool(), DrawingTool::rectangle);
}

TEST_F(DrawingStateTest, EndingAStrokeCommitsItWithTheCurrentStyle)
{
    state.setTool(DrawingTool::line);
    state.setColor(0xFF123456);
    state.setStrokeWidth(8);
    state.startStroke({ 1, 2 });
    EXPECT_TRUE(state.isDrawing());
    state.addPointToStroke({ 3, 4 });
    const quint64 before = state.version();
    changed.clear();
    // Starts true, so the check passes only if the listener runs and sees no stroke in progress.
    bool sawInProgress = true;
    QObject::connect(&state, &DrawingState::changed,
        [&] { sawInProgress = state.isDrawing() || state.currentStroke().has_value(); });
    state.endStroke();
    // However many notifications endStroke makes, each must raise version by exactly one.
    expectOneVersionPerNotification(before);
    // The stroke is committed before listeners hear of it, so none of them sees a half-ended
    // state.
    EXPECT_FALSE(sawInProgress);
    EXPECT_FALSE(state.isDrawing());
    EXPECT_FALSE(state.currentStroke().has_value());
    ASSERT_EQ(state.strokes().size(), 1);
    const Stroke& stroke = *state.strokes().front();
    EXPECT_EQ(stroke.color(), 0xFF123456u);
    EXPECT_EQ(stroke.strokeWidth(), 8.0);
    // A line gets a round cap and no blur intensity.
    EXPECT_EQ(stroke.strokeCap(), StrokeCap::round);
    EXPECT_EQ(stroke.tool(), DrawingTool::line);
    EXPECT_FALSE(stroke.blurIntensity().has_value());
    // Committing a stroke adds an undo step.
    EXPECT_TRUE(state.canUndo());
}

TEST_F(DrawingStateTest, AStrokeKeepsTheToolItWasStartedWith)
{
    // However the tool changes mid-stroke, the stroke ends first as its own tool's stroke.
    struct Case {
        const char* name;
        DrawingTool tool;
        std::function<void(DrawingState&)> change;
        DrawingTool after;
    };
    // Four ways the tool can change mid-stroke; collapse and reset fall back to the cursor.
    const std::vector<Case> cases {
        { "pen, then the cursor (a shortcut, the bridge)", DrawingTool::freehand,
            [](DrawingState& s) { s.setTool(DrawingTool::cursor); }, DrawingTool::cursor },
        { "laser, then the pen", DrawingTool::laserPointer,
            [](DrawingState& s) { s.setTool(DrawingTool::freehand); }, DrawingTool::freehand },
        { "pen, then the toolbar collapses", DrawingTool::freehand,
            [](DrawingState& s) { s.toggleToolbarCollapse(); }, DrawingTool::cursor },
        { "highlighter, then a reset", DrawingTool::highlighter, [](DrawingState& s) { s.resetToDefaults(); },
            DrawingTool::cursor },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own clock and state, so nothing carries over between cases.
        FakeClock clock;
        DrawingState drawing(clock.clock());
        drawing.setTool(c.tool);
        drawing.setColor(0xFF00AA00);
        drawing.startStroke({ 10, 10 });
        drawing.addPointToStroke({ 20, 20 });
        drawing.addPointToStroke({ 30, 10 });
        c.change(drawing);
        EXPECT_EQ(drawing.currentTool(), c.after);
        EXPECT_FALSE(drawing.isDrawing());
        EXPECT_FALSE(drawing.currentStroke().has_value());
        const bool fades = c.tool == DrawingTool::laserPointer;
        // A laser stroke ends among the fading trails, any other among the lasting strokes.
        const QList<StrokePtr> ended = fades ? drawing.laserStrokes() : drawing.strokes();
        ASSERT_EQ(ended.size(), 1);
        EXPECT_EQ(ended.front()->tool(), c.tool);
        EXPECT_EQ(ended.front()->points().size(), 3);
        EXPECT_EQ(ended.front()->color(), 0xFF00AA00u);
        EXPECT_EQ(drawing.strokes().isEmpty(), fades) << "a laser trail never becomes a lasting line";
        // Points and ends after the forced end are ignored.
        drawing.addPointToStroke({ 40, 40 });
        drawing.endStroke();
        EXPECT_EQ(drawing.strokes().size() + drawing.laserStrokes().size(), 1u) << "nothing more is drawn";
    }

    // A clear on collapse takes the stroke in progress along with the rest.
    state.setClearAnnotationsOnToolbarMinimize(true);
    state.setTool(DrawingTool::freehand);
    state.startStroke({ 1, 1 });
    state.addPointToStroke({ 5, 5 });
    state.toggleToolbarCollapse();
    EXPECT_TRUE(state.strokes().isEmpty());
    // The collapse clears the history too, so the stroke cannot come back by undo.
    EXPECT_FALSE(state.canUndo());
}

TEST_F(DrawingStateTest, PrivacyRectanglesMustBeLargerThanFivePixels)
{
    state.setTool(DrawingTool::blur);
    state.setPrivacyEffect({ 9 });
    // A drag 5 pixels wide and one 5 pixels high are both discarded; each side must exceed five.
    drawStroke(state, { { 100, 100 }, { 105, 140 } });
    drawStroke(state, { { 100, 100 }, { 140, 95 } });
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_FALSE(state.isDrawing());

    // The region's id is the clock's milliseconds at the time it is drawn, written in decimal.
    time.now = 1'700'000'000'777;
    drawStroke(state, { { 100, 100 }, { 50, 50 }, { 94, 94 } }); // dragged up and left
    ASSERT_EQ(state.blurRegions().size(), 1);
    const BlurRegion region = state.blurRegions().front();
    EXPECT_EQ(region.id, QStringLiteral("1700000000777"));
    // Only the start and the last point count: 100 to 94 gives a 6 by 6 rectangle at (94, 94), the
    // middle point at 50 being ignored.
    EXPECT_EQ(region.rect(), QRectF(94, 94, 6, 6));
    EXPECT_EQ(region.effect.sigma, 9.0);
    // A privacy rectangle becomes a blur region, never a stroke.
    EXPECT_TRUE(state.strokes().isEmpty());
}

TEST_F(DrawingStateTest, DiscardedPrivacyRectangleStillEndsTheDrag)
{
    state.setTool(DrawingTool::blur);
    state.startStroke({ 10, 10 });
    changed.clear();
    state.endStroke();
    // Even a discarded rectangle notifies once and clears the stroke in progress.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(state.currentStroke().has_value());
}

TEST_F(DrawingStateTest, TheEraserErasesOnPressAndEveryMove)
{
    state.setTool(DrawingTool::freehand);
    drawStroke(state, { { 0, 0 }, { 100, 0 } });
    drawStroke(state, { { 0, 200 }, { 100, 200 } });
    state.setTool(DrawingTool::eraser);
    // The press at (50, 5) erases the top line at once; the eraser never starts a stroke.
    state.startStroke({ 50, 5 });
    EXPECT_FALSE(state.isDrawing());
    EXPECT_EQ(state.strokes().size(), 1);
    // The move to (50, 195) erases the bottom line.
    state.addPointToStroke({ 50, 195 });
    EXPECT_TRUE(state.strokes().isEmpty());
    state.endStroke();
    // Four undo steps after two drawn strokes and two erasures.
    EXPECT_EQ(state.undoStackSize(), 4);
}

TEST_F(DrawingStateTest, LaserStrokesFadeAfterTwoSecondsAndStopTheTimer)
{
    state.setTool(DrawingTool::laserPointer);
    state.startStroke({ 0, 0 });
    // The fade timer starts as soon as a laser stroke starts.
    EXPECT_TRUE(state.isLaserTimerActive());
    time.now += 100;
    state.addPointToStroke({ 10, 10 });
    const qint64 lastPoint = time.now;
    state.endStroke();
    EXPECT_EQ(state.laserStrokes().size(), 1);
    EXPECT_TRUE(state.strokes().isEmpty());
    // Laser trails never enter the undo history.
    EXPECT_FALSE(state.canUndo());

    changed.clear();
    // Exactly two seconds after the last point the trail stays; one millisecond later it goes.
    time.now = lastPoint + 2000;
    state.laserTick();
    EXPECT_EQ(state.laserStrokes().size(), 1);
    EXPECT_EQ(changed.count(), 1); // every tick repaints the fade
    time.now = lastPoint + 2001;
    state.laserTick();
    EXPECT_TRUE(state.laserStrokes().isEmpty());
    // The timer survives the tick that removes the last trail and stops on the next tick that
    // finds none, without notifying.
    EXPECT_TRUE(state.isLaserTimerActive());
    changed.clear();
    state.laserTick();
    EXPECT_FALSE(state.isLaserTimerActive());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DrawingStateTest, LaserTimerKeepsRunningWhileATrailIsDrawn)
{
    state.setTool(DrawingTool::laserPointer);
    state.startStroke({ 0, 0 });
    // A trail still being drawn is not faded however long it lasts, and it keeps the timer
    // running.
    time.now += 5000;
    state.laserTick();
    EXPECT_TRUE(state.isLaserTimerActive());
    EXPECT_TRUE(state.isDrawing());
}

TEST_F(DrawingStateTest, LaserTimerTicksOnTheEventLoop)
{
    QTimer* laser = timer("laserTimer");
    ASSERT_NE(laser, nullptr);
    // 32 ms per tick.
    EXPECT_EQ(laser->interval(), 32);
    state.setTool(DrawingTool::laserPointer);
    drawStroke(state, { { 0, 0 }, { 5, 5 } });
    // With the fake clock past the fade time, the real timer's ticks remove the trail and then
    // stop it; QTRY waits up to two seconds.
    time.now += 2001;
    QTRY_VERIFY_WITH_TIMEOUT(!state.isLaserTimerActive(), 2000);
    EXPECT_TRUE(state.laserStrokes().isEmpty());
}

TEST_F(DrawingStateTest, CursorTurnsDrawingAndWhiteboardOff)
{
    state.setTool(DrawingTool::freehand);
    EXPECT_TRUE(state.isDrawingMode());
    state.toggleWhiteboardMode();
    EXPECT_TRUE(state.isWhiteboardMode());
    // Picking the cursor leaves both drawing mode and whiteboard mode.
    state.setTool(DrawingTool::cursor);
    EXPECT_FALSE(state.isDrawingMode());
    EXPECT_FALSE(state.isWhiteboardMode());

    // Drawing mode can be switched on with the cursor still selected.
    state.toggleDrawingMode();
    EXPECT_TRUE(state.isDrawingMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
    state.setDrawingMode(false);
    EXPECT_FALSE(state.isDrawingMode());
}

TEST_F(DrawingStateTest, WhiteboardFromTheCursorPicksThePen)
{
    // With true the whiteboard toggles and the cursor stays.
    state.toggleWhiteboardMode(true);
    EXPECT_TRUE(state.isWhiteboardMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
    state.toggleWhiteboardMode(true);
    EXPECT_FALSE(state.isWhiteboardMode());

    // With false, entering from the cursor also picks the pen and drawing mode, and leaving keeps
    // the pen.
    state.toggleWhiteboardMode(false);
    EXPECT_TRUE(state.isWhiteboardMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::freehand);
    EXPECT_TRUE(state.isDrawingMode());
    state.toggleWhiteboardMode(false);
    EXPECT_FALSE(state.isWhiteboardMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::freehand);
}

TEST_F(DrawingStateTest, LeavingTheTextToolSubmitsTheTypedText)
{
    int submitted = 0;
    // Counts the calls made when typed text is submitted.
    state.onBeforeUndoRedo = [&] { ++submitted; };
    state.setTool(DrawingTool::text);
    // Picking the text tool again does not leave it, so nothing is submitted.
    state.setTool(DrawingTool::text);
    EXPECT_EQ(submitted, 0);
    // Toggling the whiteboard on the text tool submits but keeps the tool, so the later switch to
    // the pen submits again.
    state.toggleWhiteboardMode();
    EXPECT_EQ(submitted, 1);
    state.setTool(DrawingTool::freehand);
    EXPECT_EQ(submitted, 2);
    // Not on the text tool, so nothing to submit.
    state.toggleWhiteboardMode();
    EXPECT_EQ(submitted, 2);
}

TEST_F(DrawingStateTest, SelectingAToolClearsBothSelections)
{
    // Ids need not match any element or region for the selection to be held.
    state.setSelectedTextElement(QStringLiteral("1"));
    state.setSelectedBlurRegion(QStringLiteral("2"));
    EXPECT_EQ(state.selectedTextElementId(), QStringLiteral("1")); // one selection keeps the other
    // A tool change clears both selections, each clearing notifying before the tool change itself.
    state.setTool(DrawingTool::line);
    EXPECT_FALSE(state.selectedTextElementId().has_value());
    EXPECT_FALSE(state.selectedBlurRegionId().has_value());
}

TEST_F(DrawingStateTest, CollapsingWithClearOnMinimizeEmptiesDrawingAndHistory)
{
    QSignalSpy events(&state, &DrawingState::drawingEvent);
    state.setClearAnnotationsOnToolbarMinimize(true);
    state.setTool(DrawingTool::freehand);
    state.setStrokeWidth(4);
    drawStroke(state, { { 0, 0 }, { 10, 10 } });
    state.addTextElement(QStringLiteral("note"), { 50, 50 });
    // A blur region added directly, whose fate on collapse depends on blurClearOnMinimize.
    state.addBlurRegion({ QStringLiteral("9"), 0, 0, 50, 50, {} });
    state.setTool(DrawingTool::laserPointer);
    drawStroke(state, { { 0, 0 }, { 10, 10 } });
    state.setSelectedBlurRegion(QStringLiteral("9"));
    // Whiteboard mode and the laser tool are in effect when the toolbar collapses.
    state.toggleWhiteboardMode();

    state.toggleToolbarCollapse();
    EXPECT_TRUE(state.isToolbarCollapsed());
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_TRUE(state.laserStrokes().isEmpty());
    EXPECT_EQ(state.blurRegions().size(), 1); // blurClearOnMinimize is off
    EXPECT_FALSE(state.selectedBlurRegionId().has_value());
    EXPECT_FALSE(state.canUndo());
    EXPECT_FALSE(state.areDrawingsVisible());
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(state.currentStrokeWidth(), 12.0); // the laser's width stays
    EXPECT_FALSE(state.isDrawingMode());
    EXPECT_FALSE(state.isWhiteboardMode());
    EXPECT_EQ(events.count(), 0); // delivered queued
    runPostedEvents();
    ASSERT_EQ(events.count(), 1);
    // The single queued event is a clear.
    EXPECT_EQ(events.front().front().value<DrawingEvent>(), DrawingEvent::clear);

    // The history was cleared, so undo brings nothing back.
    state.undo();
    EXPECT_TRUE(state.strokes().isEmpty());

    // Expanding restores visibility, whiteboard mode, drawing mode and the pen.
    state.toggleToolbarCollapse();
    EXPECT_TRUE(state.areDrawingsVisible());
    EXPECT_TRUE(state.isWhiteboardMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::freehand);
    EXPECT_TRUE(state.isDrawingMode());
}

TEST_F(DrawingStateTest, CollapsingKeepsTheDrawingUnlessAsked)
{
    state.setTool(DrawingTool::freehand);
    drawStroke(state, { { 0, 0 }, { 10, 10 } });
    state.addBlurRegion({ QStringLiteral("9"), 0, 0, 50, 50, {} });
    // A plain public field, set directly.
    state.blurClearOnMinimize = true;
    state.toggleToolbarCollapse();
    // Without clear-on-minimize the stroke and its history stay, while blur regions follow
    // blurClearOnMinimize.
    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_TRUE(state.canUndo());
    state.toggleToolbarCollapse();
    // There was no whiteboard at collapse, so expanding brings back the cursor without one.
    EXPECT_FALSE(state.isWhiteboardMode());
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
}

TEST_F(DrawingStateTest, LocatingShowsTheToolbarAndEndsAfterItsTime)
{
    state.toggleWhiteboardMode(true);
    state.toggleToolbarCollapse();
    changed.clear();
    // Locate moves the toolbar to the given point, expands it and shows the drawings, with one
    // notification.
    state.triggerLocateToolbar({ 300, 400 });
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.toolbarPosition(), QPointF(300, 400));
    EXPECT_FALSE(state.isToolbarCollapsed());
    EXPECT_TRUE(state.areDrawingsVisible());
    EXPECT_FALSE(state.isWhiteboardMode()); // not restored here
    EXPECT_TRUE(state.isLocating());

    QTimer* locate = timer("locateTimer");
    ASSERT_NE(locate, nullptr);
    EXPECT_EQ(locate->interval(), 1500);
    EXPECT_TRUE(locate->isSingleShot());
    EXPECT_TRUE(locate->isActive());
    // Restarting with 0 fires on the next event loop turn instead of after 1.5 s; the end of
    // locating notifies once more.
    locate->start(0);
    QTRY_VERIFY(!state.isLocating());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DrawingStateTest, ResetRestoresPreferencesButKeepsTheDrawing)
{
    state.setTool(DrawingTool::freehand);
    drawStroke(state, { { 0, 0 }, { 10, 10 } });
    state.setStrokeWidth(4);
    state.toggleWhiteboardMode();
    state.toggleToolbarCollapse();
    state.toggleWhiteboardMode(true);
    state.setColor(0xFF000000);
    state.setUseSeparateStrokeWidths(false);
    state.setClearAnnotationsOnToolbarMinimize(true);
    state.setPrivacyEffect({ 3 });
    state.setToolbarPosition({ 500, 500 });

    // Reset restores colour, widths, tool, toolbar, modes and the clear-on-minimize flag, but
    // leaves the strokes and their undo history.
    state.resetToDefaults();
    EXPECT_EQ(state.currentColor(), 0xFFF44336u);
    EXPECT_TRUE(state.useSeparateStrokeWidths());
    EXPECT_FALSE(state.clearAnnotationsOnToolbarMinimize());
    for (const auto& [name, width] : state.getStrokeWidthsMap()) {
        EXPECT_EQ(width, 12.0) << name.toStdString();
    }
    EXPECT_EQ(state.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(state.currentStrokeWidth(), 12.0);
    EXPECT_FALSE(state.isToolbarCollapsed());
    EXPECT_TRUE(state.areDrawingsVisible());
    EXPECT_FALSE(state.isDrawingMode());
    EXPECT_FALSE(state.isWhiteboardMode());
    EXPECT_EQ(state.toolbarPosition(), QPointF(20, 20));
    state.toggleToolbarCollapse();
    state.toggleToolbarCollapse();
    EXPECT_FALSE(state.isWhiteboardMode()); // the saved whiteboard state was reset too

    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_TRUE(state.canUndo());
    // The privacy effect is not among the preferences reset.
    EXPECT_EQ(state.currentPrivacyEffect().sigma, 3.0);
}

TEST_F(DrawingStateTest, FrozenBackgroundIsDroppedWhenNothingNeedsIt)
{
    const QImage desktop = FakeCaptureSource::makeImage(Qt::green);
    state.setTool(DrawingTool::blur);
    // Set while the blur tool is active, so the picture is kept.
    state.setFrozenBackground(desktop);
    EXPECT_EQ(state.frozenBackground(), desktop);
    drawStroke(state, { { 0, 0 }, { 50, 50 } });
    state.setTool(DrawingTool::freehand);
    EXPECT_FALSE(state.frozenBackground().isNull()); // a privacy rectangle still needs it

    // Undoing the only blur region leaves nothing that needs the picture, so it is released.
    state.undo();
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_TRUE(state.frozenBackground().isNull());
}

TEST_F(DrawingStateTest, CapturesThePrivacyBackgroundFromTheSource)
{
    state.capturePrivacyMaskBackground(); // no source yet: nothing happens
    EXPECT_EQ(changed.count(), 0);

    FakeCaptureSource source;
    state.setCaptureSource(&source);
    state.setTool(DrawingTool::blur);
    state.capturePrivacyMaskBackground();
    EXPECT_EQ(state.frozenBackground(), source.image);

    // An empty capture must neither replace the picture nor notify.
    source.image = QImage();
    const quint64 before = state.version();
    state.capturePrivacyMaskBackground();
    EXPECT_FALSE(state.frozenBackground().isNull()); // an empty capture keeps the old picture
    EXPECT_EQ(state.version(), before);
}

TEST_F(DrawingStateTest, MagnifierWithoutACaptureSourceOnlySelectsTheTool)
{
    state.setTool(DrawingTool::magnifier);
    EXPECT_EQ(state.currentTool(), DrawingTool::magnifier);
    EXPECT_TRUE(state.isDrawingMode());
    // Without a capture source no magnifier picture path is set.
    EXPECT_FALSE(state.magnifierBackgroundImagePath().has_value());
}

TEST_F(DrawingStateTest, DisposeSilencesTheStateAndStopsItsTimers)
{
    QSignalSpy events(&state, &DrawingState::drawingEvent);
    int listenerCalls = 0;
    QObject::connect(&state, &DrawingState::changed, [&] { ++listenerCalls; });
    state.setTool(DrawingTool::blur);
    state.setFrozenBackground(FakeCaptureSource::makeImage(Qt::red));
    state.setTool(DrawingTool::laserPointer);
    state.startStroke({ 0, 0 });
    state.undo(); // an event still queued when the state is disposed

    // Dispose releases the picture and stops the laser timer; the event queued before it is never
    // delivered, and listeners hear nothing more.
    state.dispose();
    EXPECT_TRUE(state.frozenBackground().isNull());
    EXPECT_FALSE(state.isLaserTimerActive());
    listenerCalls = 0;
    changed.clear();
    runPostedEvents();
    EXPECT_EQ(events.count(), 0);
    EXPECT_EQ(listenerCalls, 0);
}

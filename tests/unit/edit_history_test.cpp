/*
 * Tests the undo and redo history of DrawingState for strokes, text elements and blur regions that
 * are added, erased, dragged or cleared. The fixture builds the state on a fake clock and attaches
 * spies to its changed and drawingEvent signals. Helpers add elements and read back the queued
 * drawing events. Some tests also apply the action classes directly, to check what happens when
 * their target is gone or their stored index is past the end.
 */
#include "models/DrawActions.h"
#include "models/DrawingState.h"
#include "support/ModelFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class EditHistoryTest : public ::testing::Test {
protected:
    FakeClock time;
    // Declared after time because members are built in declaration order and the state takes its
    // clock from time.
    DrawingState state { time.clock() };
    // The spies attach at construction, so they count every emission made during a test, including
    // setup; tests call clear() to ignore what the setup emitted.
    QSignalSpy changed { &state, &DrawingState::changed };
    QSignalSpy events { &state, &DrawingState::drawingEvent };

    // Draws a freehand line from (0, y) to (100, y).
    StrokePtr drawLine(double y)
    {
        // The tool is set on every call because a test may have switched it before drawing.
        state.setTool(DrawingTool::freehand);
        drawStroke(state, { { 0, y }, { 100, y } });
        return state.strokes().back();
    }

    // Returns the id of the newly appended element; bumping the clock first keeps two texts added
    // in one test from sharing an id.
    QString addText(const QString& text, QPointF position)
    {
        time.now += 1; // ids are creation times
        state.addTextElement(text, position);
        return state.textElements().back().id;
    }

    BlurRegion addRegion(const QString& id, QRectF rect)
    {
        BlurRegion region;
        region.id = id;
        // copyWith sets the geometry on a copy that keeps the id. The returned region equals what
        // was added, so tests can pass it as a pre-drag snapshot.
        region = region.copyWith(rect);
        state.addBlurRegion(region);
        return region;
    }

    QList<DrawingEvent> deliveredEvents()
    {
        // drawingEvent emissions are only delivered once posted events run, so they are counted
        // after that, reading each event from the first signal argument.
        runPostedEvents();
        QList<DrawingEvent> result;
        for (const auto& arguments : events) {
            result.append(arguments.front().value<DrawingEvent>());
        }
        return result;
    }
};

} // namespace

// Undo and redo on an empty history still run the onBeforeUndoRedo hook and queue their events,
// but emit no changed signal.
TEST_F(EditHistoryTest, UndoWithNothingToUndoStillAnnouncesIt)
{
    int before = 0;
    state.onBeforeUndoRedo = [&] { ++before; };
    state.undo();
    state.redo();
    EXPECT_EQ(before, 2);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(events.count(), 0); // not during the call
    EXPECT_EQ(deliveredEvents(), (QList<DrawingEvent> { DrawingEvent::undo, DrawingEvent::redo }));
}

// The comparisons are on StrokePtr values, so redo must restore the very stroke that undo removed,
// not a copy.
TEST_F(EditHistoryTest, UndoAndRedoMoveTheSameStrokeBetweenTheStacks)
{
    const StrokePtr first = drawLine(0);
    const StrokePtr second = drawLine(100);
    changed.clear();
    state.undo();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(state.strokes(), QList<StrokePtr> { first });
    EXPECT_TRUE(state.canRedo());
    state.redo();
    EXPECT_EQ(state.strokes(), (QList<StrokePtr> { first, second }));
    EXPECT_EQ(state.undoStackSize(), 2);
    EXPECT_EQ(state.redoStackSize(), 0);
}

// After three lines and two undos the fourth line clears the redo stack, so the later redo does
// nothing and emits nothing. The first and fourth lines remain.
TEST_F(EditHistoryTest, ANewChangeEmptiesTheRedoStack)
{
    drawLine(0);
    drawLine(100);
    drawLine(200);
    state.undo();
    state.undo();
    const StrokePtr fourth = drawLine(300);
    EXPECT_FALSE(state.canRedo());
    changed.clear();
    state.redo();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(state.strokes().size(), 2);
    EXPECT_EQ(state.strokes().back(), fourth);
}

TEST_F(EditHistoryTest, TextSubmittedBeforeUndoIsTheStepUndone)
{
    drawLine(0);
    // The hook runs before undo chooses its step, so text submitted here becomes the newest step
    // and is the one taken back. The isEmpty guard stops the hook adding text a second time.
    state.onBeforeUndoRedo = [&] {
        if (state.textElements().isEmpty()) {
            addText(QStringLiteral("typed"), { 0, 300 });
        }
    };
    state.undo();
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_EQ(state.strokes().size(), 1);
}

TEST_F(EditHistoryTest, ErasedStrokeReturnsToItsPlace)
{
    const StrokePtr first = drawLine(0);
    const StrokePtr middle = drawLine(100);
    const StrokePtr last = drawLine(200);
    // The point is 10 away from the middle line at y 100 and far from the lines at 0 and 200. Undo
    // puts that line back at index 1, not at the end.
    state.eraseAt({ 50, 110 });
    EXPECT_EQ(state.strokes(), (QList<StrokePtr> { first, last }));
    state.undo();
    EXPECT_EQ(state.strokes(), (QList<StrokePtr> { first, middle, last }));
    state.redo();
    EXPECT_EQ(state.strokes(), (QList<StrokePtr> { first, last }));
}

TEST_F(EditHistoryTest, TheEraserTakesTheTopmostElementOnePerCall)
{
    const StrokePtr lower = drawLine(0);
    const StrokePtr upper = drawLine(10);
    const QString text = addText(QStringLiteral("abc"), { 40, 0 });
    addRegion(QStringLiteral("r"), QRectF(0, -50, 200, 100));

    // The point is 5 from both lines, inside the region and near the text. The calls remove the
    // upper line, then the lower line, then the text, then the region, one element per call.
    state.eraseAt({ 50, 5 });
    EXPECT_EQ(state.strokes(), QList<StrokePtr> { lower });
    state.eraseAt({ 50, 5 });
    EXPECT_TRUE(state.strokes().isEmpty());
    state.eraseAt({ 50, 5 });
    EXPECT_TRUE(state.textElements().isEmpty());
    state.eraseAt({ 50, 5 });
    EXPECT_TRUE(state.blurRegions().isEmpty());
    // Eight steps: four additions plus four erasures.
    EXPECT_EQ(state.undoStackSize(), 8);

    const quint64 version = state.version();
    // With nothing left to hit, the erase neither bumps the version nor records a step.
    state.eraseAt({ 50, 5 });
    EXPECT_EQ(state.version(), version);
    EXPECT_EQ(state.undoStackSize(), 8);
}

TEST_F(EditHistoryTest, TheEraserFindsACircleByItsOutline)
{
    state.setTool(DrawingTool::circle);
    drawStroke(state, { { 0, 0 }, { 200, 0 } });
    // The hit is tested against the drawn circle, not against the two points the stroke was made
    // from.
    state.eraseAt({ 100, 95 }); // far from both points, on the outline
    EXPECT_TRUE(state.strokes().isEmpty());
}

TEST_F(EditHistoryTest, PrivacyRectangleOptionsOfTheEraser)
{
    addRegion(QStringLiteral("r"), QRectF(0, 0, 100, 100));
    state.blurAllowEraser = false;
    // With blurAllowEraser off, the eraser leaves regions alone.
    state.eraseAt({ 50, 50 });
    EXPECT_EQ(state.blurRegions().size(), 1);

    state.blurAllowEraser = true;
    state.blurAllowUndoRedo = false;
    const qsizetype steps = state.undoStackSize();
    // With blurAllowUndoRedo off, the eraser still removes the region but records no step.
    state.eraseAt({ 50, 50 });
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_EQ(state.undoStackSize(), steps);
}

TEST_F(EditHistoryTest, ErasingTheSelectedTextClearsTheSelection)
{
    const QString id = addText(QStringLiteral("abc"), { 0, 0 });
    state.setSelectedTextElement(id);
    // Erasing the selected text drops the selection, and undo still brings the text back.
    state.eraseAt({ 5, 5 });
    EXPECT_FALSE(state.selectedTextElementId().has_value());
    state.undo();
    EXPECT_EQ(state.textElements().size(), 1);
}

TEST_F(EditHistoryTest, NewTextTakesColourAndSizeFromTheTools)
{
    // Each pair is a stroke width and the font size it must give. All four fit four times the
    // width held between 16 and 72: 2 gives 8, raised to 16, and 24 gives 96, lowered to 72.
    const std::pair<double, double> cases[] = { { 12, 48 }, { 2, 16 }, { 24, 72 }, { 5, 20 } };
    state.setTool(DrawingTool::text);
    state.setColor(0xFF0000FF);
    for (const auto& [width, fontSize] : cases) {
        state.setStrokeWidth(width);
        // A different time for each case gives each text its own id and timestamp.
        time.now = 1'700'000'000'100 + static_cast<qint64>(width);
        state.addTextElement(QStringLiteral("  padded "), { 7, 8 });
        const TextElement text = state.textElements().back();
        EXPECT_EQ(text.fontSize, fontSize);
        // The text is stored as given, with its surrounding spaces.
        EXPECT_EQ(text.text, QStringLiteral("  padded "));
        EXPECT_EQ(text.color, 0xFF0000FFu);
        EXPECT_EQ(text.position, QPointF(7, 8));
        EXPECT_EQ(text.id, QString::number(time.now));
        EXPECT_EQ(text.timestamp, time.now);
    }
}

TEST_F(EditHistoryTest, SelectingATextRecordsNoStepAndKeepsTheRedoStack)
{
    state.setTool(DrawingTool::text);
    const QString id = addText(QStringLiteral("note"), { 5, 5 });
    drawLine(0);
    state.undo();
    ASSERT_TRUE(state.canRedo());
    const TextElement text = state.textElements().back();

    // What a tap on the text does: its colour and size become the tools'.
    state.setSelectedTextElement(id);
    state.setColor(text.color);
    // Dividing by four turns the text's size back into a width. Neither this nor setColor may
    // record a step or clear the redo stack.
    state.setStrokeWidth(text.fontSize / 4.0);

    EXPECT_TRUE(state.canRedo());
    state.undo();
    EXPECT_TRUE(state.textElements().isEmpty()) << "the next undo takes back the text itself";
}

TEST_F(EditHistoryTest, BlankTextIsNotAdded)
{
    // A null string and strings made only of spaces, tabs or newlines are all rejected without a
    // step or a changed signal.
    for (const QString& blank : { QString(), QStringLiteral("   "), QStringLiteral("\t\n ") }) {
        state.addTextElement(blank, { 0, 0 });
    }
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(EditHistoryTest, DraggedTextUndoesInTwoSteps)
{
    const QString id = addText(QStringLiteral("drag me"), { 10, 10 });
    const TextElement before = state.textElements().front();
    for (int i = 1; i <= 5; ++i) {
        // Live updates move the text to 20, 30, and so on up to 60 without recording steps.
        state.updateTextElementLive(id, { 10.0 + i * 10, 10 });
    }
    EXPECT_EQ(state.undoStackSize(), 1);
    changed.clear();
    // Committing with the pre-drag snapshot records one step. It emits no changed signal, since
    // the live updates already showed the final position.
    state.commitTextElementUpdate(id, before);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(state.textElements().front().position, QPointF(60, 10));
    EXPECT_EQ(state.undoStackSize(), 2);

    state.undo();
    EXPECT_EQ(state.textElements().front().position, QPointF(10, 10));
    state.redo();
    EXPECT_EQ(state.textElements().front().position, QPointF(60, 10));
    // Two undos take back the move and then the addition.
    state.undo();
    state.undo();
    EXPECT_TRUE(state.textElements().isEmpty());
}

TEST_F(EditHistoryTest, EditingAnUnknownTextDoesNothing)
{
    // With an unknown id, the plain update, the live update and the commit are all no-ops.
    state.updateTextElement(QStringLiteral("404"), QPointF(1, 1));
    state.updateTextElementLive(QStringLiteral("404"), { 1, 1 });
    state.commitTextElementUpdate(QStringLiteral("404"), TextElement {});
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(state.canUndo());
}

TEST_F(EditHistoryTest, UpdateTextReplacesOnlyTheGivenFields)
{
    const QString id = addText(QStringLiteral("old"), { 10, 10 });
    const TextElement original = state.textElements().front();
    // The nullopt arguments leave colour and font size unchanged, the timestamp is kept, and one
    // undo restores both the text and the position.
    state.updateTextElement(id, QPointF(20, 30), std::nullopt, std::nullopt, QStringLiteral("new"));
    const TextElement edited = state.textElements().front();
    EXPECT_EQ(edited.text, QStringLiteral("new"));
    EXPECT_EQ(edited.position, QPointF(20, 30));
    EXPECT_EQ(edited.color, original.color);
    EXPECT_EQ(edited.fontSize, original.fontSize);
    EXPECT_EQ(edited.timestamp, original.timestamp);
    state.undo();
    EXPECT_EQ(state.textElements().front().text, QStringLiteral("old"));
}

TEST_F(EditHistoryTest, PrivacyRectangleOutsideTheHistoryWhenNotAllowed)
{
    drawLine(0);
    state.blurAllowUndoRedo = false;
    state.setTool(DrawingTool::blur);
    // With undo and redo disallowed, the blur tool creates the region outside the history, so the
    // undo that follows skips it and removes the earlier line.
    drawStroke(state, { { 0, 0 }, { 80, 80 } });
    ASSERT_EQ(state.blurRegions().size(), 1);
    state.undo();
    EXPECT_EQ(state.blurRegions().size(), 1);
    EXPECT_TRUE(state.strokes().isEmpty());
}

TEST_F(EditHistoryTest, RemovedPrivacyRectangleReturnsToItsPlace)
{
    addRegion(QStringLiteral("a"), QRectF(0, 0, 10, 10));
    addRegion(QStringLiteral("b"), QRectF(20, 0, 10, 10));
    addRegion(QStringLiteral("c"), QRectF(40, 0, 10, 10));
    state.setSelectedBlurRegion(QStringLiteral("b"));
    changed.clear();
    // Removing an unknown id emits nothing.
    state.removeBlurRegion(QStringLiteral("404"));
    EXPECT_EQ(changed.count(), 0);
    // Removing the selected region drops the selection. Undo puts the region back at index 1,
    // between a and c.
    state.removeBlurRegion(QStringLiteral("b"));
    EXPECT_FALSE(state.selectedBlurRegionId().has_value());
    EXPECT_EQ(state.blurRegions().size(), 2);
    state.undo();
    ASSERT_EQ(state.blurRegions().size(), 3);
    EXPECT_EQ(state.blurRegions()[1].id, QStringLiteral("b"));
}

TEST_F(EditHistoryTest, UndoingANewPrivacyRectangleDropsItsSelection)
{
    addRegion(QStringLiteral("a"), QRectF(0, 0, 10, 10));
    state.setSelectedBlurRegion(QStringLiteral("a"));
    // Undoing the addition of the selected region also drops the selection.
    state.undo();
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_FALSE(state.selectedBlurRegionId().has_value());
}

TEST_F(EditHistoryTest, DraggedPrivacyRectangleIsOneStep)
{
    const BlurRegion before = addRegion(QStringLiteral("a"), QRectF(0, 0, 10, 10));
    state.updateBlurRegionLive(QStringLiteral("a"), QRectF(5, 5, 10, 10));
    state.updateBlurRegionLive(QStringLiteral("a"), QRectF(5, 5, 30, 40));
    changed.clear();
    state.commitBlurRegionUpdate(QStringLiteral("a"), before);
    EXPECT_EQ(changed.count(), 0);
    // Two live updates and the commit make one step, after the addition's step.
    EXPECT_EQ(state.undoStackSize(), 2);
    state.undo();
    EXPECT_EQ(state.blurRegions().front().rect(), QRectF(0, 0, 10, 10));
    state.redo();
    EXPECT_EQ(state.blurRegions().front().rect(), QRectF(5, 5, 30, 40));

    state.blurAllowUndoRedo = false;
    state.updateBlurRegionLive(QStringLiteral("a"), QRectF(0, 0, 50, 50));
    // With undo and redo disallowed, the commit records nothing.
    state.commitBlurRegionUpdate(QStringLiteral("a"), before);
    EXPECT_EQ(state.undoStackSize(), 2);
}

TEST_F(EditHistoryTest, ClearAllWithPrivacyRectanglesAllowed)
{
    drawLine(0);
    addText(QStringLiteral("t"), { 0, 0 });
    addRegion(QStringLiteral("r"), QRectF(0, 0, 10, 10));
    state.setSelectedBlurRegion(QStringLiteral("r"));
    state.setTool(DrawingTool::laserPointer);
    drawStroke(state, { { 0, 0 }, { 5, 5 } });

    state.clearAll();
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_TRUE(state.laserStrokes().isEmpty());
    EXPECT_FALSE(state.selectedBlurRegionId().has_value());
    // Only the clear event is queued; the setup's drawing and selection produce no drawing events.
    EXPECT_EQ(deliveredEvents(), QList<DrawingEvent> { DrawingEvent::clear });

    state.undo();
    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_EQ(state.textElements().size(), 1);
    EXPECT_EQ(state.blurRegions().size(), 1);
    EXPECT_TRUE(state.laserStrokes().isEmpty()); // never part of the history
}

TEST_F(EditHistoryTest, ClearAllKeepsPrivacyRectanglesWhenNotAllowed)
{
    state.blurAllowClearAll = false;
    addRegion(QStringLiteral("r"), QRectF(0, 0, 10, 10));
    const qsizetype steps = state.undoStackSize();
    // The step count grows by one even though the only region stays.
    state.clearAll(); // still recorded, though it removes nothing
    EXPECT_EQ(state.blurRegions().size(), 1);
    EXPECT_EQ(state.undoStackSize(), steps + 1);

    drawLine(0);
    addText(QStringLiteral("t"), { 0, 0 });
    state.clearAll();
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_EQ(state.blurRegions().size(), 1);
    state.undo();
    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_EQ(state.textElements().size(), 1);
    EXPECT_EQ(state.blurRegions().size(), 1);
}

// On an empty drawing clearAll still runs the hook, emits changed once and queues a clear event,
// but leaves the history empty.
TEST_F(EditHistoryTest, ClearAllOnAnEmptyDrawingRecordsNothing)
{
    int before = 0;
    state.onBeforeUndoRedo = [&] { ++before; };
    state.clearAll();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(deliveredEvents(), QList<DrawingEvent> { DrawingEvent::clear });
}

TEST_F(EditHistoryTest, ActionsOnElementsThatAreGoneChangeNothing)
{
    TextElement text;
    text.id = QStringLiteral("gone");
    // Applied directly to ids that are not in the state, modify actions change nothing and emit
    // nothing.
    ModifyTextAction modifyText(text.id, text, text.copyWith(QStringLiteral("x")));
    modifyText.redo(state);
    modifyText.undo(state);
    ModifyBlurRegionAction modifyRegion(QStringLiteral("gone"), BlurRegion {}, BlurRegion {});
    modifyRegion.redo(state);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(state.textElements().isEmpty());
}

TEST_F(EditHistoryTest, ReinsertionBeyondTheEndAppends)
{
    const StrokePtr stroke = drawLine(0);
    // Index 7 is past the end of a one-stroke list, so undo appends the stroke after the line
    // drawn later.
    RemoveStrokeAction removeStroke(stroke, 7);
    removeStroke.redo(state);
    EXPECT_TRUE(state.strokes().isEmpty());
    const StrokePtr other = drawLine(50);
    removeStroke.undo(state);
    EXPECT_EQ(state.strokes(), (QList<StrokePtr> { other, stroke }));

    TextElement text;
    text.id = QStringLiteral("t");
    RemoveTextAction removeText(text, 3);
    // The remove actions for text and regions, undone with indices 3 and 5 into empty lists,
    // likewise append their element.
    removeText.undo(state);
    EXPECT_EQ(state.textElements().size(), 1);
    RemoveBlurRegionAction removeRegion(BlurRegion { QStringLiteral("r"), 0, 0, 1, 1, {} }, 5);
    removeRegion.undo(state);
    EXPECT_EQ(state.blurRegions().size(), 1);
}

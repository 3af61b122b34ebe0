/*
 * Tests the drawing canvas placed over a 400 x 300 top-level widget. Input comes from mouse events
 * sent through the window, hand-built tablet events for a pen and its eraser end, key events into
 * the text box, and a fake pointer feed. Each test sets a tool on MultiWorkspaceState, acts, and
 * then reads strokes, text elements, blur regions and selections back from the model, sometimes
 * grabbing pixels as well. runPostedEvents and waitForFrame let deferred work and frame-limited
 * repaints finish before the checks. The last tests install a paint event filter on the stroke
 * layer to measure repainted regions and paint counts.
 */
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "support/FakePointerFeed.h"
#include "support/ModelFixtures.h"
#include "widgets/BlurDeleteButton.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/FrameGate.h"
#include "widgets/InteractiveBlurWidget.h"
#include "widgets/InteractiveTextWidget.h"
#include "widgets/MagnifierLens.h"
#include "widgets/PulsingCursor.h"
#include "widgets/StrokeLayer.h"
#include "widgets/TextInputDialog.h"
#include "widgets/pointer_input.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

SettingsState::StoreProvider noStore()
{
    return [](QString& error) {
        error = QStringLiteral("tests keep no preferences");
        return nullptr;
    };
}

class DrawingCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The canvas is parented to `top` and sized to fill it, so top and canvas coordinates
        // coincide unless a test moves the canvas.
        top.resize(400, 300);
        canvas = new DrawingCanvas(model, settings, clock.clock(), &top);
        canvas->resize(top.size());
        top.show();
    }

    void tablet(QEvent::Type type, QPointF at, Qt::MouseButtons buttons, bool eraserEnd = false)
    {
        // The flag picks the second device, whose pointer type is Eraser, for the inverted end of
        // the pen.
        const QPointingDevice& device = eraserEnd ? eraser : pen;
        // Moves report no changed button, while press and release report LeftButton; `buttons`
        // says what is held, for example Left with Middle for the barrel button.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(
            type, &device, at, canvas->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, Qt::NoModifier, button, buttons);
        QCoreApplication::sendEvent(canvas, &event);
    }

    // Press, then the `during` hook, then a single move and a release with nothing held; `during`
    // lets a test read state while the pen is down.
    void penStroke(QPointF from, QPointF to, Qt::MouseButtons held, bool eraserEnd = false)
    {
        tablet(QEvent::TabletPress, from, held, eraserEnd);
        during();
        tablet(QEvent::TabletMove, to, held, eraserEnd);
        tablet(QEvent::TabletRelease, to, Qt::NoButton, eraserEnd);
    }

    void key(int code, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        // Keys are sent to the text entry box rather than the canvas, because the box is where
        // typing is read.
        QCoreApplication::sendEvent(canvas->textEntryBox(), &event);
    }

    void drawLine(QPointF from, QPointF to)
    {
        // Four steps between the ends; together with the press, this is the five points the
        // freehand test expects.
        pointer::drag(top, from, to, 4);
        runPostedEvents();
    }

    // A no-op unless a test replaces it.
    std::function<void()> during = [] {};
    FakeClock clock;
    MultiWorkspaceState model { clock.clock() };
    SettingsState settings { noStore() };
    // Ids 11 and 12 keep the two pen ends distinct devices.
    QPointingDevice pen { "pen", 11, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3 };
    QPointingDevice eraser { "pen eraser", 12, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Eraser,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3 };
    QWidget top;
    DrawingCanvas* canvas = nullptr;
};

TEST_F(DrawingCanvasTest, PenDragRecordsAStrokeAndPaintsIt)
{
    model.setTool(DrawingTool::freehand);
    drawLine({ 50, 150 }, { 350, 150 });
    ASSERT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.strokes().front()->points().size(), 5);
    const QImage image = top.grab().toImage();
    // (200, 150) lies on the line, which is painted in exactly the model's current colour.
    EXPECT_EQ(image.pixel(200, 150), model.currentColor());
}

TEST_F(DrawingCanvasTest, AnyMouseButtonDraws)
{
    model.setTool(DrawingTool::line);
    // A right-button press and release with no move between them still records a line.
    pointer::press(top, { 50, 50 }, Qt::RightButton);
    pointer::release(top, { 50, 50 }, Qt::RightButton);
    EXPECT_EQ(model.strokes().size(), 1);
}

TEST_F(DrawingCanvasTest, CursorToolClearsSelectionsAndDrawsNothing)
{
    model.setTool(DrawingTool::freehand);
    drawLine({ 10, 10 }, { 60, 10 });
    model.setTool(DrawingTool::cursor);
    // The id names no region; the check below shows the cursor drag clears whatever is selected.
    model.setSelectedBlurRegion(QStringLiteral("gone"));
    drawLine({ 100, 100 }, { 200, 200 });
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_FALSE(model.selectedBlurRegionId().has_value());
    EXPECT_FALSE(model.currentStroke().has_value());
}

TEST_F(DrawingCanvasTest, TextToolOpensTheBoxWhereThePressWasAndTypedTextIsAdded)
{
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 120, 80 });
    ASSERT_TRUE(canvas->isTextEntryShown());
    EXPECT_TRUE(model.isTextEntryActive());
    EXPECT_TRUE(model.strokes().isEmpty());
    // The box opens at the press point itself.
    EXPECT_EQ(canvas->textEntryBox()->currentPosition(), QPointF(120, 80));
    // Code 0 with text, so only the text is typed.
    key(0, "H");
    key(0, "i");
    // Return commits the text; the posted events let the commit reach the model.
    key(Qt::Key_Return);
    runPostedEvents();
    ASSERT_EQ(model.textElements().size(), 1);
    EXPECT_EQ(model.textElements().front().text, "Hi");
    EXPECT_EQ(model.textElements().front().position, QPointF(120, 80));
    EXPECT_FALSE(canvas->isTextEntryShown());
    EXPECT_FALSE(model.isTextEntryActive());
}

TEST_F(DrawingCanvasTest, PressWhileTheBoxIsOpenCommitsInsteadOfOpeningAnother)
{
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 120, 80 });
    key(0, "A");
    // The second tap commits "A" at the first box's place and opens no box at (300, 250).
    pointer::tap(top, { 300, 250 });
    runPostedEvents();
    ASSERT_EQ(model.textElements().size(), 1);
    EXPECT_EQ(model.textElements().front().position, QPointF(120, 80));
    EXPECT_FALSE(canvas->isTextEntryShown());
}

TEST_F(DrawingCanvasTest, TrackpadPressOnlyClearsSelections)
{
    const QPointingDevice touchpad("touchpad", 13, QInputDevice::DeviceType::TouchPad,
        QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 2);
    model.setTool(DrawingTool::freehand);
    model.setSelectedTextElement(QStringLiteral("any"));
    const QPointF at(100, 100);
    // A press tagged with the touchpad device clears the selection but starts no stroke.
    QMouseEvent press(QEvent::MouseButtonPress, at, at, canvas->mapToGlobal(at), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier, &touchpad);
    QCoreApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, canvas->mapToGlobal(at), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier, &touchpad);
    QCoreApplication::sendEvent(canvas, &release);
    EXPECT_FALSE(model.selectedTextElementId().has_value());
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_FALSE(model.currentStroke().has_value());
}

TEST_F(DrawingCanvasTest, ChangingToolWhileTypingCommitsTheText)
{
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 100, 100 });
    key(0, "kept");
    // Switching the tool commits the text as typed.
    model.setTool(DrawingTool::freehand);
    runPostedEvents();
    ASSERT_EQ(model.textElements().size(), 1);
    EXPECT_EQ(model.textElements().front().text, "kept");
    EXPECT_FALSE(canvas->isTextEntryShown());
    EXPECT_FALSE(model.isTextEntryActive());
}

TEST_F(DrawingCanvasTest, AMouseStrokeTakesItsMovesFromThePointerFeed)
{
    pennoxa::testing::FakePointerFeed feed;
    canvas->setPointerFeed(&feed);
    // Off the window's corner, so that the feed's window coordinates must be mapped.
    canvas->move(20, 10);
    model.setTool(DrawingTool::freehand);

    // A right-button press asks the feed to follow this window with that button.
    pointer::press(top, { 70, 110 }, Qt::RightButton);
    ASSERT_TRUE(feed.following);
    EXPECT_EQ(feed.following->first, top.windowHandle());
    EXPECT_EQ(feed.following->second, Qt::RightButton);
    // Feed positions are in window coordinates, and the canvas offset (20, 10) is subtracted: the
    // press at (70, 110) gives (50, 100), (120, 110) gives (100, 100) and (170, 130.5) gives (150,
    // 120.5).
    Q_EMIT feed.moved({ 120, 110 });
    Q_EMIT feed.moved({ 170, 130.5 });
    const auto stroke = model.currentStroke();
    ASSERT_TRUE(stroke);
    QList<QPointF> drawn;
    for (const DrawingPoint& point : stroke->points()) {
        drawn.append(point.position);
    }
    EXPECT_EQ(drawn, (QList<QPointF> { { 50, 100 }, { 100, 100 }, { 150, 120.5 } }));

    pointer::release(top, { 170, 130 }, Qt::RightButton);
    EXPECT_FALSE(feed.following) << "the release did not give the moves back";
    ASSERT_EQ(model.strokes().size(), 1);
    // A feed move after the release adds no point and starts no stroke.
    Q_EMIT feed.moved({ 200, 200 });
    EXPECT_FALSE(model.currentStroke()) << "a move after the stroke drew";

    // A pen brings its own moves, and a press that starts no stroke needs none.
    penStroke({ 50, 200 }, { 150, 200 }, Qt::LeftButton);
    model.setTool(DrawingTool::cursor);
    pointer::tap(top, { 100, 100 });
    // Still one follow: neither the pen stroke nor the cursor tap asked the feed.
    EXPECT_EQ(feed.follows, 1);

    // Hidden mid-stroke: the stroke ends and so does the following.
    model.setTool(DrawingTool::freehand);
    pointer::press(top, { 70, 110 });
    ASSERT_TRUE(feed.following);
    // Hiding the window while the button is held ends the following.
    top.hide();
    EXPECT_FALSE(feed.following);
    pointer::release(top, { 70, 110 }); // QTest keeps the button down for the next test otherwise
}

TEST_F(DrawingCanvasTest, HoverComesFromThePointerFeedWhileThePointerIsOverTheCanvasItself)
{
    pennoxa::testing::FakePointerFeed feed;
    canvas->setPointerFeed(&feed);
    model.setTool(DrawingTool::freehand);

    // A plain move over the canvas hands hover tracking for that window to the feed.
    pointer::move(top, { 100, 100 });
    ASSERT_EQ(feed.tracking, top.windowHandle()) << "a move over the canvas did not hand hover to the feed";
    Q_EMIT feed.moved({ 150, 120 });
    // The canvas sits at the origin here, so the feed position is used as the hover position
    // unchanged.
    EXPECT_EQ(canvas->hoverPosition(), QPointF(150, 120));

    // Something above the canvas, like the toolbar, gets its moves from Qt.
    QWidget above(&top);
    above.setGeometry(200, 200, 50, 50);
    above.show();
    // A feed move onto the child above stops tracking and keeps the last hover position on the
    // canvas.
    Q_EMIT feed.moved({ 210, 210 });
    EXPECT_EQ(feed.tracking, nullptr);
    EXPECT_EQ(canvas->hoverPosition(), QPointF(150, 120));

    // A press while tracking follows the stroke.
    pointer::move(top, { 105, 100 });
    ASSERT_TRUE(feed.tracking);
    // A press while tracking switches the feed from tracking to following.
    pointer::press(top, { 105, 100 });
    EXPECT_TRUE(feed.following);
    pointer::release(top, { 105, 100 });

    // The cursor tool leaves the pointer to whatever is under it.
    pointer::move(top, { 110, 100 });
    ASSERT_TRUE(feed.tracking);
    // Switching to the cursor stops tracking at once, and later moves do not restart it.
    model.setTool(DrawingTool::cursor);
    EXPECT_EQ(feed.tracking, nullptr);
    pointer::move(top, { 120, 100 });
    EXPECT_EQ(feed.tracking, nullptr);
}

TEST_F(DrawingCanvasTest, StylusBarrelButtonErasesForOneStrokeOnly)
{
    model.setTool(DrawingTool::freehand);
    drawLine({ 50, 100 }, { 350, 100 });
    ASSERT_EQ(model.strokes().size(), 1);

    DrawingTool toolDuring = DrawingTool::cursor;
    // Records the tool while the pen is down; cursor is only a starting value that a correct run
    // overwrites.
    during = [&] { toolDuring = model.currentTool(); };
    // Middle held with Left is the barrel button: this stroke, crossing the line at x 200 to 210,
    // erases it, and freehand returns afterwards.
    penStroke({ 200, 100 }, { 210, 100 }, Qt::LeftButton | Qt::MiddleButton);
    EXPECT_EQ(toolDuring, DrawingTool::eraser);
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);

    // Without the button the pen draws again.
    penStroke({ 50, 200 }, { 150, 200 }, Qt::LeftButton);
    EXPECT_EQ(model.strokes().size(), 1);
}

TEST_F(DrawingCanvasTest, InvertedStylusErasesAndTheEraserStaysWhenItWasChosen)
{
    model.setTool(DrawingTool::freehand);
    drawLine({ 50, 100 }, { 350, 100 });
    drawLine({ 50, 200 }, { 350, 200 });
    // The eraser end at (200, 100) removes only the first line, and the tool reverts to freehand.
    penStroke({ 200, 100 }, { 200, 100 }, Qt::LeftButton, true);
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);

    model.setTool(DrawingTool::eraser);
    // With the eraser chosen, the barrel button still erases and the tool stays eraser afterwards.
    penStroke({ 200, 200 }, { 200, 200 }, Qt::LeftButton | Qt::MiddleButton);
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_EQ(model.currentTool(), DrawingTool::eraser);
}

TEST_F(DrawingCanvasTest, StylusErasingFollowsTheSettings)
{
    settings.setStylusButtonEraser(false);
    settings.setInvertedStylusEraser(false);
    model.setTool(DrawingTool::freehand);
    // With both settings off, the barrel button and the eraser end draw like the pen tip, which
    // gives two strokes.
    penStroke({ 50, 100 }, { 350, 100 }, Qt::LeftButton | Qt::MiddleButton);
    penStroke({ 50, 150 }, { 350, 150 }, Qt::LeftButton, true);
    EXPECT_EQ(model.strokes().size(), 2);
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);
}

TEST_F(DrawingCanvasTest, CancelCommitsTheStroke)
{
    model.setTool(DrawingTool::freehand);
    pointer::press(top, { 50, 50 });
    pointer::move(top, { 150, 50 });
    // Hiding the canvas mid-drag commits the stroke instead of dropping it.
    canvas->hide();
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_FALSE(model.currentStroke().has_value());
}

TEST_F(DrawingCanvasTest, ModifierClickThroughIgnoresAllPointerInput)
{
    model.setTool(DrawingTool::freehand);
    model.setModifierClickThroughActive(true);
    drawLine({ 50, 50 }, { 150, 50 });
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_FALSE(model.currentStroke().has_value());
}

TEST_F(DrawingCanvasTest, AToolChangedMidDragEndsThePenStrokeAndTheDragDoesNoMore)
{
    model.setTool(DrawingTool::freehand);
    pointer::press(top, { 50, 150 });
    pointer::move(top, { 150, 150 });
    // A shortcut while the button is still held.
    model.setTool(DrawingTool::eraser);
    // The tool change alone commits the freehand stroke.
    ASSERT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.strokes().front()->tool(), DrawingTool::freehand);
    // The rest of the drag passes back over the stroke and must erase nothing.
    pointer::move(top, { 100, 150 });
    pointer::release(top, { 100, 150 });
    EXPECT_EQ(model.strokes().size(), 1) << "the rest of the drag does not erase the stroke just ended";
}

TEST_F(DrawingCanvasTest, PassThroughBeginningMidStrokeCommitsTheStroke)
{
    // The release goes to the window below, so the stroke is committed as the mode begins, with
    // the points drawn so far, and the next press starts a stroke of its own.
    model.setTool(DrawingTool::freehand);
    pointer::press(top, { 50, 100 });
    pointer::move(top, { 100, 100 });
    model.setModifierClickThroughActive(true);
    ASSERT_EQ(model.strokes().size(), 1);
    // Two points: the press and the one move.
    EXPECT_EQ(model.strokes().front()->points().size(), 2);
    EXPECT_FALSE(model.currentStroke().has_value());
    pointer::move(top, { 150, 100 });
    pointer::release(top, { 150, 100 });
    model.setModifierClickThroughActive(false);
    pointer::move(top, { 200, 100 });
    EXPECT_FALSE(model.currentStroke().has_value()) << "no stroke follows the pointer after the mode";
    drawLine({ 50, 200 }, { 150, 200 });
    ASSERT_EQ(model.strokes().size(), 2);
    EXPECT_EQ(model.strokes().front()->points().size(), 2) << "the first stroke is kept as it was";

    // A stylus's temporary eraser gives the pen back the same way.
    settings.setInvertedStylusEraser(true);
    tablet(QEvent::TabletPress, { 300, 250 }, Qt::LeftButton, true);
    ASSERT_EQ(model.currentTool(), DrawingTool::eraser);
    model.setModifierClickThroughActive(true);
    // Starting pass-through gives up the temporary eraser, and freehand returns.
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);
    model.setModifierClickThroughActive(false);
}

TEST_F(DrawingCanvasTest, ToolbarDragBlocksStrokes)
{
    model.setTool(DrawingTool::freehand);
    // While the toolbar is dragged, presses start no stroke.
    model.setDraggingToolbar(true);
    drawLine({ 50, 50 }, { 150, 50 });
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_FALSE(model.currentStroke().has_value());
}

TEST_F(DrawingCanvasTest, BlurDragShowsADarkPreviewThenCreatesTheRegion)
{
    model.setTool(DrawingTool::blur);
    runPostedEvents();
    pointer::press(top, { 100, 100 });
    pointer::move(top, { 200, 180 });
    const QImage during = top.grab().toImage();
    EXPECT_NEAR(
        qRed(during.pixel(150, 140)), 0x42 * 0.92 + qRed(top.palette().window().color().rgb()) * 0.08, 3);
    pointer::release(top, { 200, 180 });
    runPostedEvents();
    ASSERT_EQ(model.blurRegions().size(), 1);
    // From the press at (100, 100) to the release at (200, 180) gives width 100 and height 80.
    EXPECT_EQ(model.blurRegions().front().rect(), QRectF(100, 100, 100, 80));
    EXPECT_NE(canvas->blurWidget(model.blurRegions().front().id), nullptr);
}

TEST_F(DrawingCanvasTest, RegionHandleDragIsOneUndoableChangeClampedToTheMinimum)
{
    model.setTool(DrawingTool::blur);
    drawLine({ 100, 100 }, { 200, 180 });
    const QString id = model.blurRegions().front().id;
    // A tap inside the region selects it and shows its delete button.
    pointer::tap(top, { 150, 140 });
    runPostedEvents();
    ASSERT_EQ(model.selectedBlurRegionId(), id);
    EXPECT_NE(canvas->deleteButton(id), nullptr);

    // The right-edge handle dragged far past the left edge.
    pointer::drag(top, { 195, 140 }, { 20, 140 }, 12);
    runPostedEvents();
    EXPECT_EQ(model.blurRegions().front().rect(), QRectF(100, 100, 20, 80));
    // One undo restores the size from before the drag, so the whole drag was one change.
    model.undo();
    runPostedEvents();
    EXPECT_EQ(model.blurRegions().front().rect(), QRectF(100, 100, 100, 80));
}

TEST_F(DrawingCanvasTest, DeleteButtonRemovesTheSelectedRegion)
{
    model.setTool(DrawingTool::blur);
    drawLine({ 100, 100 }, { 200, 180 });
    pointer::tap(top, { 150, 140 });
    runPostedEvents();
    // (150, 76) lies above the region's top edge at 100, where the test expects the delete button.
    pointer::tap(top, { 150, 76 });
    runPostedEvents();
    EXPECT_TRUE(model.blurRegions().isEmpty());
    EXPECT_FALSE(model.selectedBlurRegionId().has_value());
}

TEST_F(DrawingCanvasTest, PenPressOnARegionDrawsOverIt)
{
    model.setTool(DrawingTool::blur);
    drawLine({ 100, 100 }, { 200, 180 });
    model.setTool(DrawingTool::freehand);
    runPostedEvents();
    // A freehand drag inside the region adds a stroke instead of selecting the region.
    drawLine({ 150, 140 }, { 160, 150 });
    EXPECT_EQ(model.strokes().size(), 1);
}

TEST_F(DrawingCanvasTest, TextTapSelectsAndDoubleTapEditsInPlace)
{
    // Width 12 when the text is made; selecting it later sets the stroke width to fontSize / 4.
    model.setStrokeWidth(12);
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 100, 100 });
    key(0, "Edit");
    key(Qt::Key_Return);
    runPostedEvents();
    const TextElement element = model.textElements().front();
    model.setTool(DrawingTool::cursor);
    // The colour is changed after the commit, so restoring the element's colour on selection can
    // be seen.
    model.setColor(0xFF000000);
    runPostedEvents();
    InteractiveTextWidget* widget = canvas->textWidget(element.id);
    ASSERT_NE(widget, nullptr);
    widget->setDoubleTapTimeout(0);
    // The (6, 6) offset lands inside the text's widget, just past its position.
    pointer::tap(top, element.position + QPointF(6, 6));
    runPostedEvents();
    EXPECT_EQ(model.selectedTextElementId(), element.id);
    EXPECT_EQ(model.currentColor(), element.color);
    // Selecting the text loads its colour, and its font size divided by 4 as the stroke width,
    // into the model.
    EXPECT_EQ(model.currentStrokeWidth(), element.fontSize / 4.0);

    QTest::mouseDClick(
        pointer::windowOf(top), Qt::LeftButton, {}, (element.position + QPointF(6, 6)).toPoint());
    runPostedEvents();
    ASSERT_TRUE(canvas->isTextEntryShown());
    EXPECT_EQ(canvas->textEntryBox()->text(), "Edit");
    // While the text is being edited, its widget is gone; Escape brings it back with the text
    // unchanged.
    EXPECT_EQ(canvas->textWidget(element.id), nullptr);

    key(Qt::Key_Escape);
    runPostedEvents();
    EXPECT_FALSE(canvas->isTextEntryShown());
    ASSERT_NE(canvas->textWidget(element.id), nullptr);
    EXPECT_EQ(model.textElements().front().text, "Edit");
}

TEST_F(DrawingCanvasTest, DraggingASelectedTextIsOneUndoableMove)
{
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 100, 100 });
    key(0, "Move");
    key(Qt::Key_Return);
    model.setTool(DrawingTool::cursor);
    const QString id = model.textElements().front().id;
    model.setSelectedTextElement(id);
    runPostedEvents();
    pointer::drag(top, { 110, 110 }, { 160, 130 });
    runPostedEvents();
    // The drag moves by (50, 20), so (100, 100) becomes (150, 120).
    EXPECT_EQ(model.textElements().front().position, QPointF(150, 120));
    model.undo();
    EXPECT_EQ(model.textElements().front().position, QPointF(100, 100));
}

TEST_F(DrawingCanvasTest, ClearWhileTypingCommitsThenClearsAndClosesTheBox)
{
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 100, 100 });
    key(0, "x");
    // clearAll commits the typed "x" first, so one undo brings back a text element.
    model.clearAll();
    runPostedEvents();
    EXPECT_TRUE(model.textElements().isEmpty());
    EXPECT_FALSE(canvas->isTextEntryShown());
    model.undo();
    EXPECT_EQ(model.textElements().size(), 1);
}

TEST_F(DrawingCanvasTest, MagnifierFollowsThePointerAndStartsNothing)
{
    model.setTool(DrawingTool::magnifier);
    runPostedEvents();
    pointer::move(top, { 120, 90 });
    ASSERT_TRUE(canvas->magnifierLens()->isVisible());
    EXPECT_EQ(canvas->magnifierLens()->centre(), QPointF(120, 90));
    // The drag moves the lens to its end point and records no stroke.
    drawLine({ 120, 90 }, { 220, 190 });
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_EQ(canvas->magnifierLens()->centre(), QPointF(220, 190));
}

TEST_F(DrawingCanvasTest, CursorRingShowsForDrawingToolsWhenEnabled)
{
    settings.setCursorIndicatorEnabled(true);
    model.setTool(DrawingTool::freehand);
    pointer::move(top, { 100, 100 });
    EXPECT_TRUE(canvas->cursorIndicator()->isVisible());
    EXPECT_EQ(canvas->cursorIndicator()->position(), QPointF(100, 100));
    for (auto tool : { DrawingTool::cursor, DrawingTool::blur }) {
        model.setTool(tool);
        runPostedEvents();
        // The ring hides for the cursor and blur tools.
        EXPECT_FALSE(canvas->cursorIndicator()->isVisible()) << toolName(tool).toStdString();
    }
    model.setTool(DrawingTool::freehand);
    settings.setCursorIndicatorEnabled(false);
    // Turning the setting off hides the ring at once, without any move.
    EXPECT_FALSE(canvas->cursorIndicator()->isVisible());
}

TEST_F(DrawingCanvasTest, CursorRingFollowsThePointerOverTheTextBox)
{
    settings.setCursorIndicatorEnabled(true);
    model.setTool(DrawingTool::text);
    pointer::tap(top, { 100, 100 });
    ASSERT_TRUE(canvas->isTextEntryShown());
    pointer::move(top, { 250, 200 });
    // Moves over the open text box still update the hover position and the ring.
    EXPECT_EQ(canvas->hoverPosition(), QPointF(250, 200));
    EXPECT_EQ(canvas->cursorIndicator()->position(), QPointF(250, 200));
}

TEST_F(DrawingCanvasTest, HiddenDrawingsStillRecordStrokes)
{
    model.setTool(DrawingTool::freehand);
    model.toggleToolbarCollapse();
    model.setTool(DrawingTool::freehand);
    runPostedEvents();
    ASSERT_FALSE(model.areDrawingsVisible());
    drawLine({ 50, 150 }, { 350, 150 });
    EXPECT_EQ(model.strokes().size(), 1);
    // Strokes are recorded while the layer is hidden; expanding again shows it.
    EXPECT_FALSE(canvas->strokeLayer()->isVisible());
    model.toggleToolbarCollapse();
    EXPECT_TRUE(canvas->strokeLayer()->isVisible());
}

// The strokes layer repaints only the new segment's area for a pointer move, and rebuilds its
// cache only when the committed list changes other than by one appended stroke.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    std::function<void()> onPaint = [] {};
    // Returns false so the paint still happens; only its region is collected.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            onPaint();
        }
        return false;
    }
};

// Waits for the frame the canvas layers hold their repaints for.
void waitForFrame()
{
    // Three frames give any held repaint time to run.
    QTest::qWait(3 * FrameGate::frameMs);
}

TEST_F(DrawingCanvasTest, PointerMoveRepaintsOnlyItsSegment)
{
    settings.setCursorIndicatorEnabled(false);
    model.setTool(DrawingTool::freehand);
    for (int i = 0; i < 20; ++i) {
        drawLine({ 20.0 + i * 15, 20 }, { 20.0 + i * 15, 280 });
    }
    // Baseline count; the checks below expect no further rebuilds.
    const int rebuilds = canvas->strokeLayer()->cache().rebuildCount();

    PaintRecorder recorder;
    canvas->strokeLayer()->installEventFilter(&recorder);
    pointer::press(top, { 100, 150 });
    pointer::move(top, { 104, 152 });
    pointer::move(top, { 108, 150 });
    // Earlier repaints finish before the recorder is reset, so only the next move's area is
    // measured.
    waitForFrame();
    recorder.painted = QRegion();
    pointer::move(top, { 112, 152 });
    waitForFrame();
    const QRect area = recorder.painted.boundingRect();
    EXPECT_FALSE(area.isEmpty());
    // A move of 4 pixels repaints a box no more than 40 wide and 40 high.
    EXPECT_LE(area.width(), 40);
    EXPECT_LE(area.height(), 40);
    pointer::release(top, { 112, 152 });
    // The release appends one stroke, which does not rebuild the cache.
    EXPECT_EQ(canvas->strokeLayer()->cache().rebuildCount(), rebuilds);

    // Undo repaints the removed stroke's area only, not the layer.
    waitForFrame();
    recorder.painted = QRegion();
    // Undo removes that last stroke; its repaint stays within a small box and the cache is not
    // rebuilt.
    model.undo();
    waitForFrame();
    EXPECT_EQ(canvas->strokeLayer()->cache().rebuildCount(), rebuilds);
    EXPECT_FALSE(recorder.painted.isEmpty());
    EXPECT_LE(recorder.painted.boundingRect().width(), 40);
    EXPECT_LE(recorder.painted.boundingRect().height(), 40);
}

// However fast the pointer moves, the layers paint at most once per frame, and the frames still
// repaint every segment of the stroke.
TEST_F(DrawingCanvasTest, FastStrokeIsPaintedOncePerFrameWithEverySegment)
{
    settings.setCursorIndicatorEnabled(false);
    model.setTool(DrawingTool::freehand);
    model.setStrokeWidth(4);
    QList<QPointF> zigzag;
    for (int i = 0; i <= 40; ++i) {
        // 41 points, 9 apart in x and alternating between y 60 and 240, so each segment is long
        // and steep.
        zigzag.append({ 20.0 + i * 9, i % 2 == 0 ? 60.0 : 240.0 });
    }
    pointer::press(top, zigzag.front());
    // The press's own repaint finishes before counting starts.
    waitForFrame();
    PaintRecorder recorder;
    int paints = 0;
    recorder.onPaint = [&paints] { ++paints; };
    canvas->strokeLayer()->installEventFilter(&recorder);

    QElapsedTimer moving;
    moving.start();
    for (qsizetype i = 1; i < zigzag.size(); ++i) {
        pointer::move(top, zigzag[i]);
        // Each move is handled in full, as if events arrived one by one.
        QCoreApplication::sendPostedEvents();
    }
    // Frames elapsed during the moves plus one; for example, 50 ms at 10 ms per frame gives 6.
    const qint64 frames = moving.elapsed() / FrameGate::frameMs + 1;
    waitForFrame();
    // Allows one paint beyond the frame count.
    EXPECT_LE(paints, frames + 1) << "more than one paint per frame";
    // Every move becomes a point, even when paints are merged.
    ASSERT_EQ(model.currentStroke()->points().size(), zigzag.size());

    const QImage image = top.grab().toImage();
    const QRgb red = model.currentColor();
    for (qsizetype i = 0; i + 1 < zigzag.size(); ++i) {
        // The curve passes through the midpoints between samples.
        const QPoint middle = ((zigzag[i] + zigzag[i + 1]) / 2.0).toPoint();
        // Each segment's midpoint must lie in some repainted region and show the stroke colour.
        EXPECT_TRUE(recorder.painted.contains(middle)) << "segment " << i << " was never repainted";
        EXPECT_EQ(image.pixel(middle), red) << "segment " << i;
    }
    pointer::release(top, zigzag.back());
}

} // namespace

/*
 * Tests MultiWorkspaceState as a facade over the DrawingState it owns. It forwards operations and
 * getters, re-announces each drawing notification once and counts them in version(), and re-emits
 * drawing events queued. It also freezes a desktop picture for the blur tool through a posted
 * capture. Further tests cover dispose, content save and load, and defaults taken from settings,
 * with runPostedEvents driving the queued work.
 */
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class MultiWorkspaceStateTest : public ::testing::Test {
protected:
    FakeClock time;
    // Built from `time`, which is declared above it. The spies come after it, so nothing emitted
    // during construction is counted.
    MultiWorkspaceState facade { time.clock() };
    DrawingState& drawing = facade.drawingState();
    QSignalSpy changed { &facade, &MultiWorkspaceState::changed };
    QSignalSpy drawingChanged { &drawing, &DrawingState::changed };
    FakeCaptureSource desktop;
    pennoxa::test::LogCapture log;

    // Draws one blur stroke from (0,0) to (50,50). Selecting blur also requests a desktop capture
    // once posted events run.
    void addRegion()
    {
        facade.setTool(DrawingTool::blur);
        facade.startStroke({ 0, 0 });
        facade.addPointToStroke({ 50, 50 });
        facade.endStroke();
    }
};

} // namespace

TEST_F(MultiWorkspaceStateTest, EveryNotificationOfTheDrawingIsAnnouncedOnce)
{
    facade.setTool(DrawingTool::freehand); // three notifications of the drawing
    facade.startStroke({ 0, 0 });
    facade.addPointToStroke({ 10, 0 });
    facade.endStroke();
    facade.undo();
    drawing.laserTick();
    facade.toggleToolbarCollapse();
    // Each change of the drawing is matched by exactly one facade notification, and version()
    // counts them.
    EXPECT_GT(drawingChanged.count(), 5);
    EXPECT_EQ(changed.count(), drawingChanged.count());
    EXPECT_EQ(facade.version(), static_cast<quint64>(changed.count()));
}

TEST_F(MultiWorkspaceStateTest, ForwardsOperationsAndGetters)
{
    facade.setTool(DrawingTool::rectangle);
    facade.setColor(0xFF00FF00);
    // The value read back is 24, so a width of 30 for the rectangle is limited on the way in.
    facade.setStrokeWidth(30);
    facade.startStroke({ 0, 0 });
    facade.addPointToStroke({ 5, 5 });
    ASSERT_TRUE(facade.currentStroke().has_value());
    EXPECT_EQ(facade.currentStroke()->tool(), DrawingTool::rectangle);
    facade.endStroke();
    facade.setToolbarPosition({ 7, 8 });
    facade.setTextEntryActive(true);
    facade.setDraggingToolbar(true);
    facade.setModifierClickThroughActive(true);
    facade.setPrivacyEffect({ 4 });
    facade.loadStrokeWidths({ { "freehand", 6 } });

    EXPECT_EQ(facade.currentTool(), DrawingTool::rectangle);
    EXPECT_EQ(facade.currentColor(), 0xFF00FF00u);
    EXPECT_EQ(facade.currentStrokeWidth(), 24.0);
    EXPECT_EQ(facade.strokes(), drawing.strokes());
    EXPECT_EQ(drawing.toolbarPosition(), QPointF(7, 8));
    EXPECT_TRUE(facade.isTextEntryActive());
    EXPECT_TRUE(facade.isDraggingToolbar());
    EXPECT_TRUE(facade.isModifierClickThroughActive());
    EXPECT_TRUE(facade.isDrawingMode());
    EXPECT_EQ(facade.currentPrivacyEffect().sigma, 4.0);
    EXPECT_EQ(facade.getStrokeWidthsMap(), drawing.getStrokeWidthsMap());
    // The first entry of the width map is the freehand width just loaded.
    EXPECT_EQ(facade.getStrokeWidthsMap().front().second, 6.0);

    int widthCallbacks = 0;
    int beforeUndo = 0;
    facade.setOnStrokeWidthChanged([&] { ++widthCallbacks; });
    facade.setOnBeforeUndoRedo([&] { ++beforeUndo; });
    facade.setStrokeWidth(8);
    facade.undo();
    facade.clearAll();
    // The width callback fires once for setStrokeWidth(8). The before-undo callback fires for both
    // undo and clearAll.
    EXPECT_EQ(widthCallbacks, 1);
    EXPECT_EQ(beforeUndo, 2);
}

TEST_F(MultiWorkspaceStateTest, EditedTextKeepsItsColourAndSize)
{
    facade.setTool(DrawingTool::text);
    facade.addTextElement(QStringLiteral("before"), { 1, 1 });
    const TextElement original = facade.textElements().front();
    // The colour changes between adding and editing, yet the edited text keeps its original
    // colour.
    facade.setColor(0xFF0000FF);
    facade.updateTextElement(original.id, { 30, 40 }, QStringLiteral("after"));
    const TextElement edited = facade.textElements().front();
    EXPECT_EQ(edited.text, QStringLiteral("after"));
    EXPECT_EQ(edited.position, QPointF(30, 40));
    EXPECT_EQ(edited.color, original.color);
    EXPECT_EQ(edited.fontSize, original.fontSize);
    // The edit is a single undo step that brings back the old text.
    facade.undo();
    EXPECT_EQ(facade.textElements().front().text, QStringLiteral("before"));
}

TEST_F(MultiWorkspaceStateTest, DefaultsComeFromTheSettings)
{
    facade.setColor(0xFF111111);
    // Cleared so that only the notifications from initializeDefaults are counted.
    changed.clear();
    DrawingDefaults defaults;
    defaults.defaultColor = 0xFF222222;
    defaults.toolbarPosition = { 640, 12 };
    defaults.privacyEffect = { 30 };
    defaults.blurClearOnMinimize = true;
    defaults.blurAllowUndoRedo = false;
    defaults.blurAllowEraser = false;
    defaults.blurAllowClearAll = false;
    facade.initializeDefaults(defaults);

    EXPECT_EQ(changed.count(), 3); // colour, position, effect; the four flags are silent
    EXPECT_EQ(facade.currentColor(), 0xFF222222u);
    EXPECT_EQ(drawing.toolbarPosition(), QPointF(640, 12));
    EXPECT_EQ(facade.currentPrivacyEffect().sigma, 30.0);
    EXPECT_TRUE(drawing.blurClearOnMinimize);
    EXPECT_FALSE(drawing.blurAllowUndoRedo);
    EXPECT_FALSE(drawing.blurAllowEraser);
    EXPECT_FALSE(drawing.blurAllowClearAll);
}

TEST_F(MultiWorkspaceStateTest, EventsAreReannouncedQueued)
{
    QSignalSpy events(&facade, &MultiWorkspaceState::drawingEvent);
    facade.undo();
    facade.clearAll();
    // Nothing arrives synchronously. Both events come once posted events run, in the order they
    // happened.
    EXPECT_EQ(events.count(), 0);
    runPostedEvents();
    ASSERT_EQ(events.count(), 2);
    EXPECT_EQ(events[0].front().value<DrawingEvent>(), DrawingEvent::undo);
    EXPECT_EQ(events[1].front().value<DrawingEvent>(), DrawingEvent::clear);
}

TEST_F(MultiWorkspaceStateTest, DisposingSilencesTheOldDrawing)
{
    int drawingListener = 0;
    QObject::connect(&drawing, &DrawingState::changed, [&] { ++drawingListener; });
    QSignalSpy events(&facade, &MultiWorkspaceState::drawingEvent);
    facade.undo();
    facade.dispose();
    // Counters are reset after dispose, so only changes made afterwards are counted.
    drawingListener = 0;
    changed.clear();

    drawing.setColor(0xFF000000);
    drawing.toggleDrawingMode();
    runPostedEvents();
    // After dispose, not even a listener connected directly to the drawing hears its changes, and
    // the laser timer is stopped.
    EXPECT_EQ(drawingListener, 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(events.count(), 0);
    EXPECT_FALSE(drawing.isLaserTimerActive());
}

TEST_F(MultiWorkspaceStateTest, SelectingBlurFreezesTheDesktopAfterTheToolIsSet)
{
    facade.setCaptureSource(&desktop);
    DrawingTool toolDuringCapture = DrawingTool::cursor;
    // Records which tool is current when the capture runs.
    desktop.duringCapture = [&] { toolDuringCapture = facade.currentTool(); };
    facade.setTool(DrawingTool::blur);
    EXPECT_TRUE(facade.isFreezingBackground());
    // The capture is posted, not run inside setTool, so by the time it runs the tool is already
    // blur.
    EXPECT_EQ(desktop.imageRequests, 0);
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 1);
    EXPECT_EQ(toolDuringCapture, DrawingTool::blur);
    EXPECT_FALSE(facade.isFreezingBackground());
    EXPECT_EQ(facade.frozenBackground(), desktop.image);
}

TEST_F(MultiWorkspaceStateTest, ASecondRequestWhileCapturingIsDropped)
{
    facade.setCaptureSource(&desktop);
    facade.setTool(DrawingTool::blur);
    // The first capture has not run yet, so this request finds a freeze in progress and adds
    // nothing.
    facade.setTool(DrawingTool::blur);
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 1);
}

TEST_F(MultiWorkspaceStateTest, SelectingBlurAgainReplacesThePicture)
{
    facade.setCaptureSource(&desktop);
    facade.setTool(DrawingTool::blur);
    runPostedEvents();
    const QImage first = facade.frozenBackground();
    desktop.image = FakeCaptureSource::makeImage(Qt::yellow);
    facade.setTool(DrawingTool::blur);
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 2);
    EXPECT_EQ(facade.frozenBackground(), desktop.image);
    // The picture copied out earlier keeps its own pixels after the facade takes the new image.
    EXPECT_EQ(first.pixelColor(0, 0), QColor(Qt::blue)); // still valid for a frame that holds it

    facade.freezeBackground(); // a picture is held: nothing to do without force
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 2);
}

TEST_F(MultiWorkspaceStateTest, FailedCaptureIsLoggedAndKeepsThePicture)
{
    facade.setCaptureSource(&desktop);
    facade.setTool(DrawingTool::blur);
    runPostedEvents();
    desktop.fail = true;
    // Passing true forces a new capture even though a picture is held.
    facade.freezeBackground(true);
    runPostedEvents();
    EXPECT_FALSE(facade.isFreezingBackground());
    // The failed capture leaves the earlier blue picture in place and logs the failure once.
    EXPECT_EQ(facade.frozenBackground(), FakeCaptureSource::makeImage(Qt::blue));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Failed to capture privacy-mask background: no X server"))
                  .size(),
        1);
}

TEST_F(MultiWorkspaceStateTest, WithoutACaptureSourceFreezingEndsQuietly)
{
    facade.setTool(DrawingTool::blur);
    runPostedEvents();
    EXPECT_FALSE(facade.isFreezingBackground());
    EXPECT_TRUE(facade.frozenBackground().isNull());
    // Without a capture source the freeze ends with no picture and no log line.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(MultiWorkspaceStateTest, ThePictureGoesWithTheLastPrivacyRectangle)
{
    facade.setCaptureSource(&desktop);
    addRegion();
    runPostedEvents();
    // Switching to another tool keeps the picture while a blur region exists. Undoing the last
    // region drops it.
    facade.setTool(DrawingTool::freehand);
    EXPECT_FALSE(facade.frozenBackground().isNull());
    facade.undo();
    EXPECT_TRUE(facade.blurRegions().isEmpty());
    EXPECT_TRUE(facade.frozenBackground().isNull());
}

class FacadeContentTest : public MultiWorkspaceStateTest {
protected:
    // Every content test captures from the fake desktop.
    void SetUp() override { facade.setCaptureSource(&desktop); }

    TemporaryDataHome dataHome;
};

TEST_F(FacadeContentTest, RestoredPrivacyRectanglesGetADesktopPicture)
{
    addRegion();
    facade.saveContent();
    runPostedEvents();
    // This capture comes from addRegion selecting blur, not from saveContent.
    ASSERT_EQ(desktop.imageRequests, 1);

    facade.loadContent(); // a picture is held: no new capture
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 1);

    // A new facade loads the saved region but holds no picture, so loading triggers one capture.
    MultiWorkspaceState restarted(time.clock());
    restarted.setCaptureSource(&desktop);
    restarted.loadContent();
    runPostedEvents();
    EXPECT_EQ(desktop.imageRequests, 2);
    EXPECT_EQ(restarted.blurRegions().size(), 1);
    EXPECT_EQ(restarted.frozenBackground(), desktop.image);
}

TEST_F(FacadeContentTest, NoCaptureWithoutPrivacyRectangles)
{
    facade.setTool(DrawingTool::freehand);
    facade.startStroke({ 0, 0 });
    facade.endStroke();
    facade.saveContent();
    MultiWorkspaceState restarted(time.clock());
    restarted.setCaptureSource(&desktop);
    restarted.loadContent();
    runPostedEvents();
    // The freehand stroke is restored, and with no blur regions no capture is requested.
    EXPECT_EQ(restarted.strokes().size(), 1);
    EXPECT_EQ(desktop.imageRequests, 0);
}

TEST_F(MultiWorkspaceStateTest, SettingsBecomeTheDrawingDefaults)
{
    // The factory reports an error and returns nullptr, so the settings below are set on a
    // SettingsState with no storage behind it.
    SettingsState settings([](QString& error) {
        error = QStringLiteral("kept in memory for this test");
        return nullptr;
    });
    settings.setDefaultColor(0xFF123456);
    settings.setPrivacyEffect({ 7.5 });
    settings.setBlurClearOnMinimize(true);
    settings.setBlurAllowUndoRedo(false);
    settings.setBlurAllowEraser(false);
    settings.setBlurAllowClearAll(false);

    // The settings are converted into DrawingDefaults. The toolbar position, never set here, comes
    // from the settings' own default.
    facade.initializeDefaults(drawingDefaultsOf(settings));

    EXPECT_EQ(facade.currentColor(), 0xFF123456u);
    EXPECT_EQ(drawing.toolbarPosition(), settings.toolbarPosition());
    EXPECT_EQ(facade.currentPrivacyEffect().sigma, 7.5);
    EXPECT_TRUE(drawing.blurClearOnMinimize);
    EXPECT_FALSE(drawing.blurAllowUndoRedo);
    EXPECT_FALSE(drawing.blurAllowEraser);
    EXPECT_FALSE(drawing.blurAllowClearAll);
}

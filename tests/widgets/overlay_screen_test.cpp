/*
 * Exercises OverlayScreen over the real models and a fake window. It covers which part of the
 * window takes the mouse (the input region), when scoped hotkeys are registered, and how colour,
 * widths and options flow between SettingsState and MultiWorkspaceState. It also covers restoring
 * saved content, turning a window close into a quit request, reporting tray-menu state, and moving
 * the cursor ring into the canvas under the whiteboard. start() shows the overlay at 1600 x 900
 * and records the quit and tray-menu signals as strings that the tests compare with plain lists.
 */
#include "OverlayFixture.h"
#include "models/DrawingDefaults.h"
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "screens/OverlayScreen.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeRingDisplay.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "widgets/DrawingCanvas.h"
#include "widgets/PulsingCursor.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

// The real models over a preferences file in a temporary folder, the overlay in a fake window.
class OverlayScreenTest : public pennoxa::testing::OverlayFixture {
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        // Starting focused lets the first test see focus drop when clicks are let through to the
        // desktop.
        window_.focused = true;
    }

    OverlayScreen& start()
    {
        // The connections are made inside showOverlay's callback rather than after it returns,
        // because TrayMenuFollowsTheToolbar expects a tray-menu state to be recorded already by
        // the time start() returns.
        return showOverlay(QSize(1600, 900), [this](OverlayScreen& screen) {
            QObject::connect(&screen, &OverlayScreen::quitAfterWindowCloseRequested,
                [this] { quits << QStringLiteral("window closed"); });
            QObject::connect(&screen, &OverlayScreen::quitFromToolbarRequested,
                [this] { quits << QStringLiteral("toolbar"); });
            QObject::connect(
                &screen, &OverlayScreen::trayMenuStateChanged, [this](bool collapsed, bool horizontal) {
                    // The bools format as digits, so a collapsed, horizontal toolbar records "1
                    // 1".
                    trayMenu << QStringLiteral("%1 %2").arg(collapsed).arg(horizontal);
                });
        });
    }

    // An action table in which every shortcut of the built-in list does something.
    HotkeyService::ActionHandlers everyAction()
    {
        HotkeyService::ActionHandlers handlers;
        for (const ShortcutConfig& shortcut : settings_.shortcuts()) {
            // Each handler appends its own action name to pressed, so a simulated key press can be
            // checked by name, e.g. Ctrl+Z yields "undo".
            handlers.insert(shortcut.action, [this, action = shortcut.action] { pressed << action; });
        }
        return handlers;
    }

    QRect toolbarRect() const
    {
        // Maps the toolbar's origin into the screen's coordinates, the same frame in which the
        // fake window holds its input region.
        return QRect(screen_->toolbar()->mapTo(screen_.get(), QPoint(0, 0)), screen_->toolbar()->size());
    }

    void hoverToolbar()
    {
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // The enter event is sent straight to the toolbar, so no real pointer or shown window is
        // needed to count as hovering.
        QCoreApplication::sendEvent(screen_->toolbar(), &enter);
    }

    void leaveToolbar()
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(screen_->toolbar(), &leave);
    }

    QStringList quits;
    QStringList trayMenu;
    QStringList pressed;
};

TEST_F(OverlayScreenTest, OnlyTheToolbarTakesTheMouseUntilADrawingToolIsChosen)
{
    OverlayScreen& screen = start();
    ASSERT_FALSE(window_.region.isWholeWindow());
    ASSERT_EQ(window_.region.rects().size(), 1);
    // With the cursor tool the region is exactly one rectangle, the toolbar's.
    EXPECT_EQ(window_.region.rects().first(), toolbarRect());
    EXPECT_FALSE(window_.focused) << "letting clicks through gives the keyboard back to the desktop";

    model_.setTool(DrawingTool::freehand);
    EXPECT_TRUE(window_.region.isWholeWindow());

    // Hold-to-interact lets the clicks through again until it ends.
    screen.setModifierClickThrough(true);
    EXPECT_FALSE(window_.region.isWholeWindow());
    EXPECT_TRUE(model_.isModifierClickThroughActive());
    screen.setModifierClickThrough(false);
    EXPECT_TRUE(window_.region.isWholeWindow());

    model_.setTool(DrawingTool::cursor);
    EXPECT_EQ(window_.region.rects(), QList<QRect> { toolbarRect() });

    // The toolbar moving takes its rectangle along.
    screen.toolbar()->move(screen.toolbar()->pos() + QPoint(100, 50));
    // The region is recomputed after the toolbar moves, not only when the tool changes.
    EXPECT_EQ(window_.region.rects(), QList<QRect> { toolbarRect() });
}

TEST_F(OverlayScreenTest, HoverAndPopupsKeepTheWindowTakingTheMouse)
{
    OverlayScreen& screen = start();

    // Hovering the toolbar, a running screenshot and an open preview each make the whole window
    // take the mouse; clearing each returns to the toolbar-only region.
    hoverToolbar();
    EXPECT_TRUE(screen.isPointerOverUi());
    EXPECT_TRUE(window_.region.isWholeWindow());
    leaveToolbar();
    EXPECT_FALSE(window_.region.isWholeWindow());

    screen.setScreenshotRunning(true);
    EXPECT_TRUE(window_.region.isWholeWindow());
    screen.setScreenshotRunning(false);
    screen.setPreviewPath(QStringLiteral("/tmp/shot.png"));
    EXPECT_TRUE(window_.region.isWholeWindow());
    screen.setPreviewPath(std::nullopt);
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenTest, ScopedShortcutsFollowToolFocusAndTextEntry)
{
    OverlayScreen& screen = start();
    screen.setHotkeyActionHandlers(everyAction());
    // The listeners are called by hand so the screen sees the focus change without a real window
    // system.
    window_.focus();
    for (WindowEventListener* listener : window_.listeners) {
        listener->onWindowFocus();
    }
    // In the cases checked here, hotkeys are registered only with a drawing tool, a focused window
    // and no text being typed.
    EXPECT_FALSE(screen.areHotkeysRegistered()) << "cursor tool, pointer away from the toolbar";

    model_.setTool(DrawingTool::freehand);
    EXPECT_TRUE(screen.areHotkeysRegistered());
    EXPECT_FALSE(hotkeys_.active.empty());
    ASSERT_TRUE(hotkeys_.press(PhysicalKey::z, { KeyModifier::control }));
    EXPECT_EQ(pressed, QStringList { "undo" });

    model_.setTool(DrawingTool::text);
    // Typing text drops every registration so keys reach the text field; ending entry restores
    // them.
    model_.setTextEntryActive(true);
    EXPECT_FALSE(screen.areHotkeysRegistered());
    EXPECT_TRUE(hotkeys_.active.empty());
    model_.setTextEntryActive(false);
    EXPECT_TRUE(screen.areHotkeysRegistered());

    for (WindowEventListener* listener : window_.listeners) {
        listener->onWindowBlur();
    }
    EXPECT_FALSE(screen.areHotkeysRegistered());
    EXPECT_TRUE(hotkeys_.active.empty());
}

TEST_F(OverlayScreenTest, ColourAndWidthsReachTheSettingsWithoutEchoing)
{
    start();
    // A change made on one side is copied to the other without looping back, and both end with the
    // same value.
    model_.setColor(0xFF00AA00);
    EXPECT_EQ(settings_.defaultColor(), 0xFF00AA00u);
    EXPECT_EQ(model_.currentColor(), 0xFF00AA00u);

    settings_.setDefaultColor(0xFF123456);
    EXPECT_EQ(model_.currentColor(), 0xFF123456u);

    model_.setTool(DrawingTool::highlighter);
    model_.setStrokeWidth(19);
    // Widths are stored per tool name and written under the stroke_widths_by_tool preference key.
    EXPECT_EQ(settings_.strokeWidthsByTool().value(QStringLiteral("highlighter")), 19.0);
    EXPECT_TRUE(settings_.preferences()->contains(QStringLiteral("stroke_widths_by_tool")));
}

TEST_F(OverlayScreenTest, SettingsAreCopiedIntoTheModelAtStartAndOnChange)
{
    // These settings are made before start(), so they check the copy made at start rather than a
    // change notification.
    settings_.saveStrokeWidths({ { QStringLiteral("freehand"), 17.0 } });
    settings_.setDefaultColor(0xFF0000FF);
    settings_.setClearAnnotationsOnMinimize(true);
    start();
    EXPECT_EQ(model_.currentColor(), 0xFF0000FFu);
    model_.setTool(DrawingTool::freehand);
    EXPECT_EQ(model_.currentStrokeWidth(), 17.0);

    EXPECT_TRUE(model_.drawingState().clearAnnotationsOnToolbarMinimize());

    settings_.setBlurAllowEraser(false);
    EXPECT_FALSE(model_.drawingState().blurAllowEraser);
    settings_.setUseSeparateStrokeWidths(false);
    EXPECT_FALSE(model_.drawingState().useSeparateStrokeWidths());
    settings_.setClearAnnotationsOnMinimize(false);
    EXPECT_FALSE(model_.drawingState().clearAnnotationsOnToolbarMinimize());

    // A reset changes several values at once; each reaches the model.
    settings_.setClearAnnotationsOnMinimize(true);
    // Turning the option on first means the reset has to change it back, which proves the reset's
    // several changes each reach the model.
    settings_.resetFactoryDefaults();
    EXPECT_EQ(model_.currentColor(), defaultColorSetting);
    EXPECT_TRUE(model_.drawingState().useSeparateStrokeWidths());
    EXPECT_FALSE(model_.drawingState().clearAnnotationsOnToolbarMinimize());
}

TEST_F(OverlayScreenTest, RemembersContentOnlyWhenAsked)
{
    {
        // The earlier workspace saves its content and is destroyed at the end of this block,
        // before the overlay loads its own model.
        MultiWorkspaceState earlier;
        earlier.setTool(DrawingTool::freehand);
        earlier.startStroke({ 10, 10 });
        earlier.addPointToStroke({ 60, 40 });
        earlier.endStroke();
        earlier.saveContent();
    }
    settings_.setRememberContentAfterExit(false);
    start();
    EXPECT_TRUE(model_.strokes().isEmpty());

    screen_.reset();
    settings_.setRememberContentAfterExit(true);
    start();
    // The file is read on a worker; the drawing follows shortly.
    for (int i = 0; i < 500 && model_.strokes().isEmpty(); ++i) {
        QTest::qWait(10);
    }
    EXPECT_EQ(model_.strokes().size(), 1);
}

TEST_F(OverlayScreenTest, ClosingTheWindowAsksToQuitAndOpeningSettingsStopsDrawing)
{
    OverlayScreen& screen = start();
    // The window is told to refuse closing, so a close turns into the quit request recorded below.
    EXPECT_TRUE(window_.preventClose);
    window_.close();
    EXPECT_EQ(quits, QStringList { "window closed" });

    model_.setTool(DrawingTool::freehand);
    // Opening settings switches to the cursor tool, which returns the input region to the toolbar
    // alone.
    screen.openSettings(static_cast<int>(SettingsTab::whiteboard));
    EXPECT_EQ(model_.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(settings_.activeSettingsTab(), static_cast<int>(SettingsTab::whiteboard));
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenTest, TrayMenuFollowsTheToolbar)
{
    start();
    ASSERT_FALSE(trayMenu.isEmpty());
    trayMenu.clear();
    // Collapsing the toolbar and flipping its orientation each emit one change, and the first one
    // reports collapsed as 1.
    model_.toggleToolbarCollapse();
    settings_.setToolbarHorizontal(!settings_.isToolbarHorizontal());
    EXPECT_EQ(trayMenu.size(), 2);
    EXPECT_TRUE(trayMenu.first().startsWith(QStringLiteral("1 ")));
}

// The whiteboard is opaque and would hide a ring below the overlay, so while it shows, the canvas
// paints the ring itself; afterwards the ring's own window has it again.
TEST_F(OverlayScreenTest, TheWhiteboardTakesTheRingBackIntoTheCanvas)
{
    pennoxa::testing::FakeRingDisplay display;
    settings_.setCursorIndicatorEnabled(true);
    OverlayScreen& screen = start();
    // The window goes before the display it tells to hide.
    const auto closeFirst = qScopeGuard([this] { screen_.reset(); });
    PulsingCursor* ring = screen.canvas()->cursorIndicator();
    ring->setDisplay(&display);
    model_.setTool(DrawingTool::freehand);
    // A mouse move over the canvas with a drawing tool makes the ring visible at the pointer.
    QMouseEvent hover(QEvent::MouseMove, QPointF(400, 300), QPointF(400, 300), QPointF(400, 300),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.canvas(), &hover);
    ASSERT_TRUE(ring->isVisible());
    EXPECT_TRUE(display.shown);

    // Under the whiteboard the ring stays visible in the canvas, while the separate display is
    // hidden.
    model_.toggleWhiteboardMode(true);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(display.shown) << "the ring stayed below the whiteboard";

    // The second call with the same argument leaves whiteboard mode here, as the display is shown
    // again.
    model_.toggleWhiteboardMode(true);
    EXPECT_TRUE(display.shown);
}

} // namespace

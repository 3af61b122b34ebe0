/*
 * Tests the settings window on its own and inside the overlay. The placement test calls the static
 * initialPosition with display lists and anchors. SettingsWindowTest builds the real settings and
 * workspace models over a preferences folder in a temporary directory, opens the window over a
 * plain host widget, and records the signals it sends into lists that the tests then check.
 * OverlaySettingsTest opens the window through the overlay screen. It checks the drawing tool, the
 * input region, hotkey registration and shortcut recording as the window opens, moves, is hovered
 * and closes.
 */
#include "OverlayFixture.h"
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "screens/OverlayScreen.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/settings/ShortcutRecorderRow.h"
#include "widgets/settings/ShortcutsTab.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

TEST(SettingsWindowPlacement, CentresOnTheDisplayOfTheAnchor)
{
    // Overlay coordinates: a 1920-wide display left of a 1440 × 900 primary.
    const QList<QRectF> displays { QRectF(1920, 0, 1440, 900), QRectF(0, 0, 1920, 1080) };
    // The overlay spans both displays: 1920 + 1440 wide and as tall as the taller display.
    const QSizeF overlay(3360, 1080);
    struct Case {
        const char* name;
        QList<QRectF> displays;
        std::optional<QPointF> anchor;
        QPointF expected;
    };
    // The window is 720 × 580, so each expected point is a centre minus (360, 290). With no
    // anchor, the first display's centre (2640, 450) gives (2280, 160). An anchor at (100, 100)
    // picks the left display, centred at (960, 540), giving (600, 250). An anchor at (-50, -50)
    // lies on no display, so it falls back to the first one. With no displays at all, the
    // overlay's centre (1680, 540) gives (1320, 250).
    const Case cases[] = {
        { "no anchor: the primary display", displays, std::nullopt, QPointF(1920 + 720 - 360, 450 - 290) },
        { "anchor on the left display", displays, QPointF(100, 100), QPointF(960 - 360, 540 - 290) },
        { "anchor outside every display: the primary", displays, QPointF(-50, -50), QPointF(2280, 160) },
        { "no displays: the overlay's centre", {}, QPointF(100, 100), QPointF(1680 - 360, 540 - 290) },
    };
    for (const Case& c : cases) {
        // Puts the case name into any failure message, since all cases share one EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SettingsWindow::initialPosition(c.displays, c.anchor, overlay), c.expected);
    }
}

// The real models over a preferences file in a temporary folder.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the config home at the temporary folder before loadSettings, so preferences are
        // read from and saved to a fresh file for each test.
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        settings_.loadSettings();
        host_.resize(1600, 900);
        host_.show();
    }

    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Opens the window on the given tab and records closeRequested, hoverEntered and hoverExited
    // into events, and every positionChanged into positions. It places the window on a single 1600
    // × 900 display with no anchor, so it starts at (800 - 360, 450 - 290) = (440, 160).
    SettingsWindow& open(int tab)
    {
        window_ = std::make_unique<SettingsWindow>(settings_, model_, displays_.service, tab, &host_);
        SettingsWindow* window = window_.get();
        QObject::connect(
            window, &SettingsWindow::closeRequested, [this] { events << QStringLiteral("close"); });
        QObject::connect(
            window, &SettingsWindow::hoverEntered, [this] { events << QStringLiteral("enter"); });
        QObject::connect(window, &SettingsWindow::hoverExited, [this] { events << QStringLiteral("exit"); });
        QObject::connect(
            window, &SettingsWindow::positionChanged, [this](QPointF position) { positions << position; });
        window_->setPlacementSources([] { return QList<QRectF> { QRectF(0, 0, 1600, 900) }; }, {});
        window_->place();
        return *window_;
    }

    // Keeps data written during the test out of the user's real data folder for as long as the
    // fixture lives.
    TemporaryDataHome dataHome_;
    QTemporaryDir configHome_;
    SettingsState settings_;
    MultiWorkspaceState model_;
    pennoxa::testing::TestDisplays displays_;
    QWidget host_;
    // Owned here, so each test's window is destroyed before the host widget that is its parent.
    std::unique_ptr<SettingsWindow> window_;
    QStringList events;
    QList<QPointF> positions;
};

TEST_F(SettingsWindowTest, ShowsTheTenTabsAndSwitchesBetweenThem)
{
    SettingsWindow& window = open(8);
    EXPECT_EQ(SettingsWindow::tabLabels(),
        QStringList({ "General", "Appearance", "Screenshot", "Colors", "Whiteboard", "Blur", "Tools",
            "Shortcuts", "About", "Help" }));
    EXPECT_EQ(window.selectedTab(), 8);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(720, 580));
    EXPECT_EQ(positions, QList<QPointF> { QPointF(800 - 360, 450 - 290) });

    // Clicking a tab button changes both the shown page and the tab stored in the settings model.
    QTest::mouseClick(window.tabButton(3), Qt::LeftButton);
    EXPECT_EQ(window.selectedTab(), 3);
    EXPECT_EQ(settings_.activeSettingsTab(), 3);
    EXPECT_TRUE(window.page(3)->isVisible());
    EXPECT_FALSE(window.page(8)->isVisible());

    // Asked again for another tab while open, it shows that tab.
    window.setInitialTab(9);
    EXPECT_EQ(window.selectedTab(), 9);
    EXPECT_EQ(settings_.activeSettingsTab(), 9);

    // Asked again for the tab it was opened with after the user moved on: shown and active agree.
    QTest::mouseClick(window.tabButton(4), Qt::LeftButton);
    // Tab 9 is already the tab the window was opened with, but the user has since moved to tab 4.
    // Asking for it again must still switch back, not be skipped as a repeat.
    window.setInitialTab(9);
    EXPECT_EQ(window.selectedTab(), 9);
    EXPECT_EQ(settings_.activeSettingsTab(), 9);
    EXPECT_TRUE(window.page(9)->isVisible());
}

TEST_F(SettingsWindowTest, CloseButtonAndEscapeAskToClose)
{
    SettingsWindow& window = open(0);
    QTest::mouseClick(window.closeButton(), Qt::LeftButton);
    QTest::keyClick(&window, Qt::Key_Escape);
    // The close button and Escape each emit closeRequested once; the window does not close itself.
    EXPECT_EQ(events.filter(QStringLiteral("close")).size(), 2);
}

TEST_F(SettingsWindowTest, DraggingTheTitleBarMovesItPastTheScreenEdge)
{
    SettingsWindow& window = open(0);
    positions.clear();
    QWidget* bar = window.titleBar();
    // Presses at (300, 20) and then moves the global pointer by (-900, -400) while the button is
    // held. The window follows from (440, 160) to (-460, -240), past the host's top-left corner
    // and without clamping.
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(300, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 20),
        bar->mapToGlobal(QPointF(300, 20)) + QPointF(-900, -400), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(300, 20));
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_EQ(positions.last(), QPointF(440 - 900, 160 - 400));
    EXPECT_EQ(window.pos(), QPoint(440 - 900, 160 - 400));
}

TEST_F(SettingsWindowTest, FollowsTheThemeAndTheAccent)
{
    SettingsWindow& window = open(0);
    // Samples a pixel near the bottom middle of the 720 × 580 panel, inside the panel and away
    // from the tab bar.
    const auto panelPixel = [&window] { return window.grab().toImage().pixelColor(360, 575); };
    const QColor light = panelPixel();
    // Changing the theme in the model repaints an open window with no reopen.
    settings_.setThemeMode(AppThemeMode::dark);
    EXPECT_TRUE(window.look().dark);
    const QColor dark = panelPixel();
    EXPECT_GT(light.lightness(), 200);
    EXPECT_LT(dark.lightness(), 60);
    settings_.setAccentColor(0xFFFB7185);
    EXPECT_EQ(window.look().accent, 0xFFFB7185u);
}

TEST_F(SettingsWindowTest, FadesInAndThenDrawsWithoutTheEffect)
{
    settings_.setThemeMode(AppThemeMode::dark);
    SettingsWindow& window = open(0);
    const QPoint inPanel = window.geometry().topLeft() + QPoint(360, 575);
    // Grabs the host, so the window is seen as it is composed over its parent, including any fade
    // effect.
    const auto lightnessThere = [&] { return host_.grab().toImage().pixelColor(inPanel).lightness(); };
    ASSERT_LT(lightnessThere(), 60);

    // At the start of the fade the window is almost transparent, so the light host shows through
    // the dark panel.
    window.fadeIn();
    EXPECT_GT(lightnessThere(), 150) << "the light host shows through at the start of the fade";
    // The graphics effect is removed once the fade ends, so later painting skips the offscreen
    // pass. The wait allows 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.graphicsEffect() == nullptr; }, 2000));
    EXPECT_LT(lightnessThere(), 60);
}

// The window as the overlay shows it.
class OverlaySettingsTest : public pennoxa::testing::OverlayFixture {
protected:
    // The overlay starts focused and shown before each test, as it is when the user works with it.
    void SetUp() override
    {
        OverlayFixture::SetUp();
        window_.focused = true;
        showOverlay();
    }

    // Sends a synthetic enter or leave event straight to the widget, since the test has no real
    // pointer to move.
    void hover(QWidget* widget, bool enter)
    {
        if (enter) {
            QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QCoreApplication::sendEvent(widget, &event);
        } else {
            QEvent event(QEvent::Leave);
            QCoreApplication::sendEvent(widget, &event);
        }
    }

    // The window manager hands the keyboard to the overlay, as on a click.
    void focusWindow()
    {
        // Calls onWindowFocus on each listener registered with the window facility, the way a real
        // focus change would.
        window_.focused = true;
        for (WindowEventListener* listener : window_.listeners) {
            listener->onWindowFocus();
        }
    }
};

TEST_F(OverlaySettingsTest, OpeningStopsDrawingAndPutsTheWindowInTheInputRegion)
{
    model_.setTool(DrawingTool::freehand);
    // Opening settings switches from a drawing tool to the cursor, so clicks in the overlay no
    // longer draw. Tab 5 is Blur.
    screen_->openSettingsTab(5);
    SettingsWindow* settingsWindow = screen_->settingsWindow();
    ASSERT_NE(settingsWindow, nullptr);
    EXPECT_EQ(model_.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(settingsWindow->selectedTab(), 5);
    EXPECT_EQ(settings_.activeSettingsTab(), 5);
    // Only the toolbar and the settings window take input at first, so the rest of the overlay
    // lets clicks through.
    ASSERT_FALSE(window_.region.isWholeWindow());
    EXPECT_TRUE(window_.region.rects().contains(settingsWindow->geometry()));

    // The region follows a drag of the window.
    QWidget* bar = settingsWindow->titleBar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(300, 20));
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 20),
        bar->mapToGlobal(QPointF(300, 20)) + QPointF(50, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &move);
    EXPECT_TRUE(window_.region.rects().contains(settingsWindow->geometry()));

    // Hovering it takes the mouse for the whole window, like the toolbar.
    hover(settingsWindow, true);
    EXPECT_TRUE(screen_->isPointerOverUi());
    EXPECT_TRUE(window_.region.isWholeWindow());

    // Opening again on another tab reuses the window.
    screen_->openSettingsTab(8);
    EXPECT_EQ(screen_->settingsWindow(), settingsWindow);
    EXPECT_EQ(settingsWindow->selectedTab(), 8);

    // Reopened on the tab it was opened with after the user picked another, it shows that tab:
    // the whiteboard keeps its tool only while its tab is really on screen.
    QTest::mouseClick(settingsWindow->tabButton(4), Qt::LeftButton);
    ASSERT_TRUE(settings_.isWhiteboardTabActive());
    screen_->openSettingsTab(8);
    EXPECT_EQ(settingsWindow->selectedTab(), 8);
    EXPECT_EQ(settings_.activeSettingsTab(), 8);

    // Closing clears the screen's window pointer at once, but the widget is deleted with
    // deleteLater. The input region only drops its rect after the deferred deletes are flushed.
    QTest::mouseClick(settingsWindow->closeButton(), Qt::LeftButton);
    EXPECT_EQ(screen_->settingsWindow(), nullptr);
    EXPECT_FALSE(screen_->isPointerOverUi());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window_.region.isWholeWindow());
    EXPECT_EQ(window_.region.rects().size(), 1) << "only the toolbar is left";
    EXPECT_EQ(settings_.activeSettingsTab(), 8) << "the last tab shown is remembered";
}

TEST_F(OverlaySettingsTest, RecordingTurnsTheShortcutsOffAndTheNewOneWorksAtOnce)
{
    QStringList fired;
    HotkeyService::ActionHandlers handlers;
    // Gives each stored action a handler that appends its name to fired, so the test can see which
    // hotkey ran.
    for (const ShortcutConfig& shortcut : settings_.shortcuts()) {
        handlers.insert(shortcut.action, [&fired, action = shortcut.action] { fired << action; });
    }
    screen_->setHotkeyActionHandlers(handlers);
    screen_->openSettingsTab(7);
    SettingsWindow* settingsWindow = screen_->settingsWindow();
    // Hovering plus focus is what registers the hotkeys here; the assert below checks this before
    // recording starts.
    hover(settingsWindow, true);
    focusWindow();
    ASSERT_TRUE(screen_->areHotkeysRegistered());

    auto* tab = static_cast<ShortcutsTab*>(settingsWindow->page(7));
    ShortcutRecorderRow* row = tab->row(QStringLiteral("tool_freehand"));
    ASSERT_NE(row, nullptr);
    QTest::mousePress(row, Qt::LeftButton, {}, row->chipRect().center());
    ASSERT_TRUE(row->isRecording());
    EXPECT_TRUE(screen_->isShortcutRecording());
    // While a row records, the global hotkeys are unregistered. Otherwise a combination that is
    // already bound would be taken by its action before the row sees it.
    EXPECT_FALSE(screen_->areHotkeysRegistered()) << "the keys being recorded must reach the row";

    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(row, &press);
    // Index 3 of the stored shortcuts is tool_freehand. The recorded combination is saved at once,
    // recording ends and the hotkeys are registered again with the new binding.
    EXPECT_EQ(settings_.shortcuts()[3].keyCombo, QStringLiteral("Ctrl+Alt+P"));
    EXPECT_FALSE(screen_->isShortcutRecording());
    ASSERT_TRUE(screen_->areHotkeysRegistered());
    // Pressing Ctrl+Alt+P through the hotkey facility now runs only the freehand handler.
    EXPECT_TRUE(hotkeys_.press(PhysicalKey::p, { KeyModifier::control, KeyModifier::alt }));
    EXPECT_EQ(fired, QStringList { QStringLiteral("tool_freehand") });
}

TEST_F(OverlaySettingsTest, ACombinationAnotherProgramHoldsOrThatNamesNoKeyIsReportedOnItsRow)
{
    HotkeyService::ActionHandlers handlers;
    handlers.insert(QStringLiteral("tool_freehand"), [] {});
    screen_->setHotkeyActionHandlers(handlers);
    // Makes the hotkey facility refuse any combination on the Q key, the way a combination held by
    // another program would fail.
    hotkeys_.refusedKeys.insert(static_cast<int>(PhysicalKey::q));
    screen_->openSettingsTab(7);
    hover(screen_->settingsWindow(), true);
    focusWindow();
    // Setting a shortcut while the tab is open tries to register it, and a failure shows as error
    // text on that action's row.
    settings_.setShortcut(QStringLiteral("tool_freehand"), QStringLiteral("Ctrl+Q"));

    auto* tab = static_cast<ShortcutsTab*>(screen_->settingsWindow()->page(7));
    EXPECT_EQ(tab->errorText(QStringLiteral("tool_freehand")),
        QStringLiteral("Failed to register shortcut for tool_freehand: refused by the fake"));
    // A stored text that names no key is reported the same way, not silently kept.
    settings_.setShortcut(QStringLiteral("tool_freehand"), QStringLiteral("Ctrl+Shift++"));
    EXPECT_EQ(tab->errorText(QStringLiteral("tool_freehand")),
        QStringLiteral("Failed to register shortcut for tool_freehand: \"Ctrl+Shift++\" is not a "
                       "combination of modifiers and one known key"));
    // A combination that registers clears the row's earlier error.
    settings_.setShortcut(QStringLiteral("tool_freehand"), QStringLiteral("Ctrl+W"));
    EXPECT_TRUE(tab->errorText(QStringLiteral("tool_freehand")).isEmpty());
}

} // namespace

#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "screens/TrayActionDispatch.h"
#include "support/ModelFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pennoxa;

namespace {

class TrayActionDispatchTest : public ::testing::Test {
protected:
    TrayActionDispatchTest()
    {
        settings.loadSettings();
        listen();
    }

    // The overlay screen's side: what it is asked, and what it was told in order.
    TrayActionDispatch::ScreenQueries queries()
    {
        return { [this] { return screenAlive; }, [] { return QRectF(0, 0, 1000, 600); } };
    }

    void listen()
    {
        QObject::connect(&dispatch, &TrayActionDispatch::appVisibilityRequested,
            [this](bool visible) { calls << QStringLiteral("visible %1").arg(visible); });
        QObject::connect(&dispatch, &TrayActionDispatch::hotkeyScopeSyncRequested,
            [this] { calls << QStringLiteral("sync"); });
        QObject::connect(&dispatch, &TrayActionDispatch::settingsTabRequested,
            [this](int tab) { calls << QStringLiteral("settings %1").arg(tab); });
        QObject::connect(&dispatch, &TrayActionDispatch::trayMenuRefreshRequested,
            [this](bool collapsed, bool horizontal) {
                calls << QStringLiteral("menu %1 %2").arg(collapsed).arg(horizontal);
            });
        QObject::connect(&dispatch, &TrayActionDispatch::screenshotRequested,
            [this] { calls << QStringLiteral("screenshot full"); });
        QObject::connect(&dispatch, &TrayActionDispatch::regionScreenshotRequested,
            [this] { calls << QStringLiteral("screenshot region"); });
        QObject::connect(&dispatch, &TrayActionDispatch::exitRequested, [this] { ++exits; });
    }

    TemporaryDataHome dataHome;
    QTemporaryDir configDir;
    SettingsState settings { [this](QString& error) {
        return std::shared_ptr<PreferencesStore>(
            PreferencesStore::open(configDir.filePath(QStringLiteral("preferences.json")), &error));
    } };
    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    int exits = 0;
    bool screenAlive = true;
    QStringList calls;
    TrayActionDispatch dispatch { model, settings, queries() };
};

TEST_F(TrayActionDispatchTest, ToolbarActionsChangeTheModelAndTheSettings)
{
    dispatch.dispatch(QStringLiteral("toggle_toolbar"));
    EXPECT_TRUE(model.isToolbarCollapsed());

    const bool horizontal = settings.isToolbarHorizontal();
    dispatch.dispatch(QStringLiteral("toggle_orientation"));
    EXPECT_EQ(settings.isToolbarHorizontal(), !horizontal);

    dispatch.dispatch(QStringLiteral("refresh_tray_menu"));
    EXPECT_EQ(calls, QStringList { QStringLiteral("menu 1 %1").arg(!horizontal) });
}

TEST_F(TrayActionDispatchTest, LocateCentresTheToolbarAcrossItsLength)
{
    EXPECT_EQ(TrayActionDispatch::locatePosition(QRectF(0, 0, 1000, 600), true), QPointF(250, 278));
    EXPECT_EQ(TrayActionDispatch::locatePosition(QRectF(0, 0, 1000, 600), false), QPointF(478, 50));

    settings.setToolbarHorizontal(false);
    dispatch.dispatch(QStringLiteral("locate_toolbar"));
    EXPECT_TRUE(model.isLocating());
    EXPECT_EQ(settings.toolbarPosition(), QPointF(478, 50));
}

TEST_F(TrayActionDispatchTest, VisibilityActionsStopDrawingAndResyncTheShortcuts)
{
    model.setTool(DrawingTool::freehand);
    dispatch.dispatch(QStringLiteral("app_hidden"));
    EXPECT_FALSE(model.isDrawingMode());
    dispatch.dispatch(QStringLiteral("app_shown"));
    model.toggleToolbarCollapse();
    dispatch.dispatch(QStringLiteral("tray_icon_click"));
    EXPECT_FALSE(model.isToolbarCollapsed());
    EXPECT_EQ(calls, (QStringList { "visible 0", "sync", "visible 1", "sync", "visible 1", "sync" }));
}

TEST_F(TrayActionDispatchTest, SettingsOpenOnTheGeneralTab)
{
    dispatch.dispatch(QStringLiteral("open_settings"));
    EXPECT_EQ(calls, QStringList { "settings 0" });
}

TEST_F(TrayActionDispatchTest, ScreenshotEntriesStartTheirFlows)
{
    dispatch.dispatch(QStringLiteral("screenshot_region"));
    dispatch.dispatch(QStringLiteral("screenshot_full"));
    EXPECT_EQ(calls, (QStringList { "screenshot region", "screenshot full" }));
}

TEST_F(TrayActionDispatchTest, ExitLeavesThroughTheQuitPath)
{
    dispatch.dispatch(QStringLiteral("exit"));
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(TrayActionDispatchTest, UnknownActionsAndAnUnmountedScreenDoNothing)
{
    dispatch.dispatch(QStringLiteral("launch_rockets"));
    screenAlive = false;
    dispatch.dispatch(QStringLiteral("toggle_toolbar"));
    dispatch.dispatch(QStringLiteral("exit"));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(model.isToolbarCollapsed());
    EXPECT_EQ(exits, 0);
}

} // namespace

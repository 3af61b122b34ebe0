/*
 * Tests TrayActionDispatch, which maps tray action names to changes on the workspace model and to
 * signals for the overlay screen. The fixture loads settings from a preferences file in a
 * temporary directory. It gives the dispatcher a query that says whether the screen is still
 * alive, and records each emitted signal as text in calls, so tests compare the exact sequence.
 */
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
        return { [this] { return screenAlive; } };
    }

    void listen()
    {
        QObject::connect(&dispatch, &TrayActionDispatch::appVisibilityRequested,
            [this](bool visible) { calls << QStringLiteral("visible %1").arg(visible); });
        QObject::connect(&dispatch, &TrayActionDispatch::hotkeyScopeSyncRequested,
            [this] { calls << QStringLiteral("sync"); });
        QObject::connect(&dispatch, &TrayActionDispatch::trayMenuRefreshRequested,
            [this](bool collapsed, bool horizontal) {
                calls << QStringLiteral("menu %1 %2").arg(collapsed).arg(horizontal);
            });
    }

    TemporaryDataHome dataHome;
    QTemporaryDir configDir;
    SettingsState settings { [this](QString& error) {
        return std::shared_ptr<PreferencesStore>(
            PreferencesStore::open(configDir.filePath(QStringLiteral("preferences.json")), &error));
    } };
    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    bool screenAlive = true;
    QStringList calls;
    // Declared last so that model, settings and the state behind queries() are already initialised
    // when it is constructed, since members initialise in declaration order.
    TrayActionDispatch dispatch { model, settings, queries() };
};

TEST_F(TrayActionDispatchTest, MenuRefreshCarriesTheToolbarState)
{
    model.toggleToolbarCollapse();
    const bool horizontal = settings.isToolbarHorizontal();
    dispatch.dispatch(QStringLiteral("refresh_tray_menu"));
    // Collapsing first makes the menu signal carry collapsed as 1, with the orientation read from
    // settings.
    EXPECT_EQ(calls, QStringList { QStringLiteral("menu 1 %1").arg(horizontal) });
}

TEST_F(TrayActionDispatchTest, LocateCentresTheToolbarAcrossItsLength)
{
    // For a 1000 by 600 area, horizontal gives (250, 278) and vertical gives (478, 50).
    EXPECT_EQ(TrayActionDispatch::locatePosition(QRectF(0, 0, 1000, 600), true), QPointF(250, 278));
    EXPECT_EQ(TrayActionDispatch::locatePosition(QRectF(0, 0, 1000, 600), false), QPointF(478, 50));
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
    // Each visibility action emits its visibility and then a shortcut sync; tray_icon_click also
    // expands the collapsed toolbar and counts as a show.
    EXPECT_EQ(calls, (QStringList { "visible 0", "sync", "visible 1", "sync", "visible 1", "sync" }));
}

// The menu's entries are commands and are run by the command registry, not here.
TEST_F(TrayActionDispatchTest, CommandsUnknownActionsAndAnUnmountedScreenDoNothing)
{
    dispatch.dispatch(QStringLiteral("launch_rockets"));
    dispatch.dispatch(QStringLiteral("toggle_toolbar"));
    EXPECT_FALSE(model.isToolbarCollapsed());
    // With the screen reported gone, even tray_icon_click emits nothing.
    screenAlive = false;
    dispatch.dispatch(QStringLiteral("tray_icon_click"));
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace

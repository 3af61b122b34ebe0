/*
 * Checks that signals emitted on a WebSocketBridgeService reach the overlay through
 * OverlayBridgeHandlers and CommandRegistry, and change the model, the settings, the fake window's
 * input region and the captured log. The fixture builds a CommandContext over the fixture's model
 * and settings and shows the overlay. It passes a settings-tab opener that holds the screen only
 * through a QPointer. Each test emits the bridge's signals by hand, with no socket connected, and
 * reads the results back from those objects.
 */
#include "OverlayFixture.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/CommandRegistry.h"
#include "screens/OverlayBridgeHandlers.h"
#include "screens/OverlayScreen.h"
#include "services/WebSocketBridgeService.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeWindowFacility.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

// The bridge's commands as the overlay handles them, sent without a socket.
class OverlayBridgeTest : public pennoxa::testing::OverlayFixture {
protected:
    void SetUp() override
    {
        // The base setup runs first, because everything below uses the model, settings and window
        // it prepares.
        OverlayFixture::SetUp();
        window_.focused = true;
        CommandContext context;
        context.model = &model_;
        context.settings = &settings_;
        OverlayScreen& overlay = showOverlay();
        // The QPointer turns this into a no-op once the screen is deleted, which
        // NothingRunsOnceTheHandlersOrTheScreenAreGone relies on: the settings tab stays at -1.
        context.openSettingsTab = [screen = QPointer<OverlayScreen>(&overlay)](int tab) {
            if (screen) {
                screen->openSettings(tab);
            }
        };
        commands_ = std::make_unique<CommandRegistry>(context);
        // The handlers hold references to the registry and the bridge; because handlers_ is
        // declared after commands_ and bridge_, it is destroyed before both.
        handlers_ = std::make_unique<OverlayBridgeHandlers>(overlay, model_, *commands_, bridge_);
    }

    // Constructed but not started here; only BridgeChangesAreLogged calls start().
    WebSocketBridgeService bridge_ { 0 };
    std::unique_ptr<CommandRegistry> commands_;
    std::unique_ptr<OverlayBridgeHandlers> handlers_;
    test::LogCapture log_;
};

// A known name selects its tool and gives the whole window the mouse. Wrong case, an empty name
// and toolbar action names each leave laserPointer in place and log the name instead.
TEST_F(OverlayBridgeTest, ToolNamesSelectTheirToolAndUnknownNamesAreOnlyLogged)
{
    Q_EMIT bridge_.toolChangeRequested(QStringLiteral("highlighter"));
    EXPECT_EQ(model_.currentTool(), DrawingTool::highlighter);
    EXPECT_TRUE(window_.region.isWholeWindow());
    Q_EMIT bridge_.toolChangeRequested(QStringLiteral("laserPointer"));
    EXPECT_EQ(model_.currentTool(), DrawingTool::laserPointer);

    // Toolbar actions are named like tools but are never drawn with: "undo" must not become the
    // tool (the overlay would take the mouse with nothing to draw).
    for (const QString& name :
        { QStringLiteral("Highlighter"), QStringLiteral("pen"), QString(), QStringLiteral("undo"),
            QStringLiteral("clear"), QStringLiteral("strokeWidth"), QStringLiteral("screenshotFull") }) {
        Q_EMIT bridge_.toolChangeRequested(name);
        EXPECT_EQ(model_.currentTool(), DrawingTool::laserPointer);
        EXPECT_TRUE(log_.lines().contains("[OverlayScreen] Unknown tool from extension: " + name));
    }
}

// One colour signal updates both the model's current colour and the saved default. Undo, redo and
// clear act on the one stroke drawn here.
TEST_F(OverlayBridgeTest, ColourEditsAndSettingsReachTheModel)
{
    Q_EMIT bridge_.colorChangeRequested(0xFF00FF00u);
    EXPECT_EQ(model_.currentColor(), 0xFF00FF00u);
    EXPECT_EQ(settings_.defaultColor(), 0xFF00FF00u);

    model_.setTool(DrawingTool::freehand);
    model_.startStroke(QPointF(10, 10));
    model_.addPointToStroke(QPointF(50, 50));
    model_.endStroke();
    ASSERT_EQ(model_.strokes().size(), 1);
    Q_EMIT bridge_.undoRequested();
    EXPECT_TRUE(model_.strokes().empty());
    Q_EMIT bridge_.redoRequested();
    EXPECT_EQ(model_.strokes().size(), 1);
    Q_EMIT bridge_.clearRequested();
    EXPECT_TRUE(model_.strokes().empty());

    Q_EMIT bridge_.openSettingsRequested();
    EXPECT_EQ(model_.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(settings_.activeSettingsTab(), static_cast<int>(SettingsTab::general));
    EXPECT_FALSE(window_.region.isWholeWindow());
}

// Resetting handlers_ disconnects them, so the tool stays at its starting cursor value. Rebuilding
// them and then deleting the screen checks that neither a tool change nor a settings request
// reaches the dead screen.
TEST_F(OverlayBridgeTest, NothingRunsOnceTheHandlersOrTheScreenAreGone)
{
    handlers_.reset();
    Q_EMIT bridge_.toolChangeRequested(QStringLiteral("highlighter"));
    EXPECT_EQ(model_.currentTool(), DrawingTool::cursor);

    handlers_ = std::make_unique<OverlayBridgeHandlers>(*screen_, model_, *commands_, bridge_);
    screen_.reset();
    Q_EMIT bridge_.toolChangeRequested(QStringLiteral("highlighter"));
    Q_EMIT bridge_.openSettingsRequested();
    EXPECT_EQ(model_.currentTool(), DrawingTool::cursor);
    EXPECT_EQ(settings_.activeSettingsTab(), -1);
}

TEST_F(OverlayBridgeTest, BridgeChangesAreLogged)
{
    // Starting the bridge is enough to produce one state-change log line with both flags false.
    ASSERT_TRUE(bridge_.start());
    EXPECT_TRUE(log_.lines().contains(
        QStringLiteral("[OverlayScreen] Bridge state changed — browserDrawMode: false, connected: false")));
}

} // namespace

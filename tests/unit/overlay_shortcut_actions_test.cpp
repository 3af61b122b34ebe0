/*
 * Tests the action handlers that OverlayShortcutActions builds from a MultiWorkspaceState, a
 * SettingsState and a callback that reports whether the screen is still alive. Each test looks up
 * a handler by action name, runs it, and checks the tool, undo history, toolbar, whiteboard,
 * stroke width or colour on the model. Handlers stop acting once the callback returns false, and
 * four actions have no handler. The last test routes key presses from a fake hotkey facility
 * through HotkeyService to the same handlers.
 */
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "screens/OverlayShortcutActions.h"
#include "services/HotkeyService.h"
#include "support/FakeHotkeyFacility.h"
#include "support/ModelFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pennoxa;

namespace {

class OverlayShortcutActionsTest : public ::testing::Test {
protected:
    // The ASSERT in a void helper returns only from the helper, so a missing handler is reported
    // and the calling test goes on.
    void run(const char* action)
    {
        const auto handler = handlers.constFind(QString::fromLatin1(action));
        ASSERT_NE(handler, handlers.constEnd()) << action;
        (*handler)();
    }

    // Selects the pen and draws one horizontal stroke 40 units long at height y, adding one stroke
    // to the model.
    void drawLine(double y)
    {
        model.setTool(DrawingTool::freehand);
        drawStroke(model.drawingState(), { { 0, y }, { 40, y } });
    }

    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    // Never loaded: changes stay in memory.
    SettingsState settings;
    bool screenAlive = true;
    // The liveness callback reads screenAlive on each call, so a test can flip it after the
    // handlers are built.
    HotkeyService::ActionHandlers handlers
        = OverlayShortcutActions::handlers(model, settings, [this] { return screenAlive; });
};

struct ToolCase {
    const char* action;
    DrawingTool tool;
};

TEST_F(OverlayShortcutActionsTest, EachToolActionSelectsItsTool)
{
    // Runs every tool action in one sequence; the cursor row comes last, and selecting it leaves
    // drawing mode.
    const ToolCase cases[] = {
        { "tool_freehand", DrawingTool::freehand },
        { "tool_highlighter", DrawingTool::highlighter },
        { "tool_text", DrawingTool::text },
        { "tool_line", DrawingTool::line },
        { "tool_rectangle", DrawingTool::rectangle },
        { "tool_circle", DrawingTool::circle },
        { "tool_ellipse", DrawingTool::ellipse },
        { "tool_arrow", DrawingTool::arrow },
        { "tool_eraser", DrawingTool::eraser },
        { "tool_blur", DrawingTool::blur },
        { "tool_magnifier", DrawingTool::magnifier },
        { "tool_laser", DrawingTool::laserPointer },
        { "tool_cursor", DrawingTool::cursor },
    };
    for (const ToolCase& entry : cases) {
        run(entry.action);
        EXPECT_EQ(model.currentTool(), entry.tool) << entry.action;
    }
    EXPECT_FALSE(model.isDrawingMode()); // the cursor came last
}

TEST_F(OverlayShortcutActionsTest, UndoRedoAndClearEditTheDrawing)
{
    drawLine(10);
    drawLine(20);
    run("undo");
    EXPECT_EQ(model.strokes().size(), 1);
    run("redo");
    EXPECT_EQ(model.strokes().size(), 2);
    run("clear");
    EXPECT_TRUE(model.strokes().isEmpty());
    // clear can be undone: one undo brings both strokes back.
    run("undo");
    EXPECT_EQ(model.strokes().size(), 2);
}

TEST_F(OverlayShortcutActionsTest, ToggleToolbarCollapsesAndExpands)
{
    run("toggle_toolbar");
    EXPECT_TRUE(model.isToolbarCollapsed());
    run("toggle_toolbar");
    EXPECT_FALSE(model.isToolbarCollapsed());
}

TEST_F(OverlayShortcutActionsTest, WhiteboardKeepsTheCursorOnlyFromTheWhiteboardTab)
{
    // From the cursor, the whiteboard normally brings the pen along.
    run("toggle_whiteboard");
    EXPECT_TRUE(model.isWhiteboardMode());
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);

    // Seen from the settings' Whiteboard tab, the cursor stays.
    run("tool_cursor");
    // The tab setting is read when the toggle runs, so whiteboard mode flips while the cursor
    // stays.
    settings.setActiveSettingsTab(static_cast<int>(SettingsTab::whiteboard));
    const bool before = model.isWhiteboardMode();
    run("toggle_whiteboard");
    EXPECT_EQ(model.isWhiteboardMode(), !before);
    EXPECT_EQ(model.currentTool(), DrawingTool::cursor);
}

struct WidthCase {
    const char* action;
    double before;
    double after;
};

TEST_F(OverlayShortcutActionsTest, StrokeWidthStepsByTwoWithinTwoToTwenty)
{
    // Steps of 2 stop at 20 going up and at 2 going down. A width above 20 is kept by increase and
    // brought down to 20, not 22, by decrease.
    const WidthCase cases[] = {
        { "stroke_increase", 19, 20 },
        { "stroke_increase", 20, 20 },
        { "stroke_increase", 24, 24 }, // a wheel preset above the range is never shrunk by "increase"
        { "stroke_decrease", 24, 20 },
        { "stroke_increase", 12, 14 },
        { "stroke_decrease", 3, 2 },
        { "stroke_decrease", 2, 2 },
        { "stroke_decrease", 12, 10 },
    };
    model.setTool(DrawingTool::freehand);
    for (const WidthCase& entry : cases) {
        model.setStrokeWidth(entry.before);
        run(entry.action);
        EXPECT_DOUBLE_EQ(model.currentStrokeWidth(), entry.after) << entry.action << " at " << entry.before;
    }
}

TEST_F(OverlayShortcutActionsTest, QuickColoursPickFromThePalette)
{
    const QList<QRgb> palette = settings.quickColors();
    ASSERT_GE(palette.size(), 4);
    const char* actions[] = { "color_1", "color_2", "color_3", "color_4" };
    for (int i = 0; i < 4; ++i) {
        run(actions[i]);
        EXPECT_EQ(model.currentColor(), palette.at(i)) << actions[i];
    }
}

TEST(OverlayShortcutActionsPalette, ColourBeyondAShortPaletteDoesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    {
        auto store = PreferencesStore::open(path);
        ASSERT_TRUE(store);
        // Saves a palette of only two quick colours and flushes it, so a fresh SettingsState
        // loading the file sees two entries.
        store->setString(QStringLiteral("quick_colors"), QStringLiteral("[4278190335,4294901760]"));
        ASSERT_TRUE(store->flush());
    }
    SettingsState settings([path](QString& error) {
        return std::shared_ptr<PreferencesStore>(PreferencesStore::open(path, &error));
    });
    settings.loadSettings();
    ASSERT_EQ(settings.quickColors().size(), 2);

    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    // Built with an empty liveness callback; the colour actions below still take effect.
    const auto handlers = OverlayShortcutActions::handlers(model, settings, {});
    model.setColor(0xFF123456);
    // color_3 points past the two-entry palette and leaves the colour unchanged.
    handlers.value(QStringLiteral("color_3"))();
    EXPECT_EQ(model.currentColor(), 0xFF123456u);
    handlers.value(QStringLiteral("color_2"))();
    EXPECT_EQ(model.currentColor(), 0xFFFF0000u);
}

TEST_F(OverlayShortcutActionsTest, NothingHappensOnceTheScreenIsGone)
{
    drawLine(10);
    // From here on the callback reports the screen gone, so none of the following actions changes
    // the model.
    screenAlive = false;
    run("undo");
    run("tool_eraser");
    run("toggle_toolbar");
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);
    EXPECT_FALSE(model.isToolbarCollapsed());
}

TEST_F(OverlayShortcutActionsTest, ActionsWithoutAnEffectHereHaveNoHandler)
{
    // Pass-through is held, not pressed; browser mode has no effect; screenshots are not built yet.
    for (const char* action :
        { "hold_to_interact", "toggle_browser_mode", "screenshot_full", "screenshot_region" }) {
        EXPECT_FALSE(handlers.contains(QString::fromLatin1(action))) << action;
    }
    // Every other built-in action has one.
    int withHandler = 0;
    // The count equals the total minus four only if every action outside the list above has a
    // handler.
    for (const ShortcutConfig& shortcut : settings.shortcuts()) {
        withHandler += handlers.contains(shortcut.action) ? 1 : 0;
    }
    EXPECT_EQ(withHandler, settings.shortcuts().size() - 4);
}

TEST_F(OverlayShortcutActionsTest, ConfiguredKeysReachTheModelThroughTheHotkeyService)
{
    pennoxa::testing::FakeHotkeyFacility facility;
    HotkeyService service(facility, handlers);
    // Binds the laser to Ctrl+L before the hotkeys are registered.
    settings.setShortcut(QStringLiteral("tool_laser"), QStringLiteral("Ctrl+L"));
    service.setSettings(&settings);
    service.registerHotkeys();
    drawLine(10);

    // Ctrl+Z reaches undo and Ctrl+Shift+Z reaches redo through their default bindings; press
    // returns true when a binding matched.
    EXPECT_TRUE(facility.press(PhysicalKey::z, { KeyModifier::control }));
    EXPECT_TRUE(model.strokes().isEmpty());
    EXPECT_TRUE(facility.press(PhysicalKey::z, { KeyModifier::control, KeyModifier::shift }));
    EXPECT_EQ(model.strokes().size(), 1);
    // The custom binding reaches the laser tool handler.
    EXPECT_TRUE(facility.press(PhysicalKey::l, { KeyModifier::control }));
    EXPECT_EQ(model.currentTool(), DrawingTool::laserPointer);
}

} // namespace

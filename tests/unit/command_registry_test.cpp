/*
 * Drives CommandRegistry through trigger(), its per-command QActions and the hotkey and tray
 * services, and checks the effects on a MultiWorkspaceState model and a SettingsState. The fixture
 * builds a CommandContext whose callbacks record short strings in a list and whose isScreenAlive
 * reads a flag, so tests can see effects outside the model and can switch the screen off.
 * trigger() reports done, disabled or unknown, and run() insists on done. The registry is declared
 * last, so the model, settings and flags its context points to are built before it and destroyed
 * after it.
 */
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "screens/CommandRegistry.h"
#include "services/HotkeyService.h"
#include "services/TrayService.h"
#include "support/FakeHotkeyFacility.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QAction>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace pennoxa;

namespace {

using Outcome = CommandRegistry::Outcome;

class CommandRegistryTest : public ::testing::Test {
protected:
    // An ASSERT inside a helper ends only the helper, not the test; the id is streamed so that a
    // failing case names its command.
    void run(const char* id) { ASSERT_EQ(registry.trigger(QString::fromLatin1(id)), Outcome::done) << id; }

    // Each callback that acts outside the model appends a string to calls, so a test can compare
    // the whole sequence afterwards; openSettingsTab records the tab number it received.
    // overlayArea is a fixed 1000 by 600 rectangle, which keeps toolbar placement results fixed as
    // well.
    CommandContext context()
    {
        CommandContext c;
        c.model = &model;
        c.settings = &settings;
        c.isScreenAlive = [this] { return screenAlive; };
        c.openSettingsTab = [this](int tab) { calls << QStringLiteral("settings %1").arg(tab); };
        c.overlayArea = [] { return QRectF(0, 0, 1000, 600); };
        c.exitApp = [this] { calls << QStringLiteral("exit"); };
        c.toggleAppVisibility = [this] { calls << QStringLiteral("visibility"); };
        c.takeKeyboardFocus = [this] { calls << QStringLiteral("focus"); };
        return c;
    }

    // Switches to freehand first, so the two points become one drawn stroke whatever tool the test
    // left selected.
    void drawLine(double y)
    {
        model.setTool(DrawingTool::freehand);
        drawStroke(model.drawingState(), { { 0, y }, { 40, y } });
    }

    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    // Never loaded: changes stay in memory.
    SettingsState settings;
    // Read through isScreenAlive when a command is triggered, so setting it to false partway
    // through a test disables commands from then on.
    bool screenAlive = true;
    QStringList calls;
    CommandRegistry registry { context() };
};

struct ToolCase {
    const char* action;
    DrawingTool tool;
};

TEST_F(CommandRegistryTest, EachToolActionSelectsItsTool)
{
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
    // The actions run in order against one model, so each check sees the tool just chosen replace
    // the previous one; the list ends on the cursor, which the last check relies on.
    for (const ToolCase& entry : cases) {
        run(entry.action);
        EXPECT_EQ(model.currentTool(), entry.tool) << entry.action;
    }
    EXPECT_FALSE(model.isDrawingMode()); // the cursor came last
}

// Two lines, then undo leaves one and redo restores two; clear removes both, and the final undo
// brings both back, so clear is a single undoable step and not a loss of history.
TEST_F(CommandRegistryTest, UndoRedoAndClearEditTheDrawing)
{
    drawLine(10);
    drawLine(20);
    run("undo");
    EXPECT_EQ(model.strokes().size(), 1);
    run("redo");
    EXPECT_EQ(model.strokes().size(), 2);
    run("clear");
    EXPECT_TRUE(model.strokes().isEmpty());
    run("undo");
    EXPECT_EQ(model.strokes().size(), 2);
}

TEST_F(CommandRegistryTest, ToggleToolbarCollapsesAndExpands)
{
    run("toggle_toolbar");
    EXPECT_TRUE(model.isToolbarCollapsed());
    run("toggle_toolbar");
    EXPECT_FALSE(model.isToolbarCollapsed());
}

TEST_F(CommandRegistryTest, WhiteboardKeepsTheCursorOnlyFromTheWhiteboardTab)
{
    // From the cursor, the whiteboard normally brings the pen along.
    run("toggle_whiteboard");
    EXPECT_TRUE(model.isWhiteboardMode());
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);

    // Seen from the settings' Whiteboard tab, the cursor stays.
    run("tool_cursor");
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

TEST_F(CommandRegistryTest, StrokeWidthStepsByTwoWithinTwoToTwenty)
{
    // Increase and decrease move by 2 within 2 to 20, but a value outside the range is only
    // brought toward it. For example, 19 up gives 20, not 21; 24 up stays 24; 24 down drops to 20,
    // the top of the range, not 22; 3 down gives 2.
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

TEST_F(CommandRegistryTest, QuickColoursPickFromThePalette)
{
    // The fixture's settings are never loaded, so this is the default palette; the assert keeps
    // palette.at(i) within a shorter list.
    const QList<QRgb> palette = settings.quickColors();
    ASSERT_GE(palette.size(), 4);
    const char* actions[] = { "color_1", "color_2", "color_3", "color_4" };
    for (int i = 0; i < 4; ++i) {
        run(actions[i]);
        EXPECT_EQ(model.currentColor(), palette.at(i)) << actions[i];
    }
}

// A command that cannot run now is disabled: its action refuses, and the refusal is logged.
TEST(CommandRegistryPalette, DisabledCommandsRefuse)
{
    // Writes a preferences file with only two quick colours, inside its own scope so the store is
    // flushed and has gone out of scope before SettingsState opens the same path.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.json"));
    {
        auto store = PreferencesStore::open(path);
        ASSERT_TRUE(store);
        store->setString(QStringLiteral("quick_colors"), QStringLiteral("[4278190335,4294901760]"));
        ASSERT_TRUE(store->flush());
    }
    // SettingsState is given a function that opens the store, so loadSettings reads the file
    // written above.
    SettingsState settings([path](QString& error) {
        return std::shared_ptr<PreferencesStore>(PreferencesStore::open(path, &error));
    });
    settings.loadSettings();
    ASSERT_EQ(settings.quickColors().size(), 2);

    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    // Unlike the fixture, this context sets no callbacks. With no screenshot flow, exit or
    // settings callback, those commands are disabled, as the loop below checks. Even with no
    // isScreenAlive, color_2 still runs at the end.
    CommandContext context;
    context.model = &model;
    context.settings = &settings;
    CommandRegistry registry(context);
    test::LogCapture log;
    model.setColor(0xFF123456);
    // color_3 asks for a third quick colour but only two were stored, so the command is disabled,
    // the colour set just before stays, and the refusal is logged.
    EXPECT_EQ(registry.trigger(QStringLiteral("color_3")), Outcome::disabled);
    EXPECT_FALSE(registry.action(QStringLiteral("color_3"))->isEnabled());
    EXPECT_EQ(model.currentColor(), 0xFF123456u);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("[Commands] Refused disabled command: color_3")));
    // Without a screenshot flow or a way out, those commands are disabled as well.
    for (const char* id : { "screenshot_full", "screenshot_region", "exit", "open_settings" }) {
        EXPECT_EQ(registry.trigger(QString::fromLatin1(id)), Outcome::disabled) << id;
    }
    // A trigger of the disabled QAction itself does nothing either.
    QSignalSpy ran(&registry, &CommandRegistry::commandRun);
    // Qt's trigger() on a disabled QAction emits nothing, so commandRun stays at zero; this shows
    // the registry keeps the action's enabled state in step with the command's.
    registry.action(QStringLiteral("color_3"))->trigger();
    EXPECT_EQ(ran.count(), 0);

    // The second stored colour is within the list, so its command runs and sets that colour.
    EXPECT_EQ(registry.trigger(QStringLiteral("color_2")), Outcome::done);
    EXPECT_EQ(model.currentColor(), 0xFFFF0000u);
    EXPECT_TRUE(registry.action(QStringLiteral("color_2"))->isEnabled());
}

TEST_F(CommandRegistryTest, NothingHappensOnceTheScreenIsGone)
{
    drawLine(10);
    // Once isScreenAlive reports false, every command is disabled, including exit, which only
    // calls a callback. The stroke, tool and toolbar stay as they were, and no callback is
    // recorded.
    screenAlive = false;
    for (const char* id : { "undo", "tool_eraser", "toggle_toolbar", "exit" }) {
        EXPECT_EQ(registry.trigger(QString::fromLatin1(id)), Outcome::disabled) << id;
    }
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);
    EXPECT_FALSE(model.isToolbarCollapsed());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(CommandRegistryTest, EveryShortcutThatDoesSomethingIsACommand)
{
    // Pass-through is held, not pressed; browser mode has no effect.
    for (const char* id : { "hold_to_interact", "toggle_browser_mode", "launch_rockets", "" }) {
        EXPECT_EQ(registry.trigger(QString::fromLatin1(id)), Outcome::unknown) << id;
        EXPECT_EQ(registry.action(QString::fromLatin1(id)), nullptr) << id;
    }
    // Every configured shortcut except the two held or inert ones must map to a catalogued command
    // whose QAction text equals the shortcut's display name, so the two lists cannot drift apart
    // unnoticed.
    for (const ShortcutConfig& shortcut : settings.shortcuts()) {
        const bool held = shortcut.action == QLatin1String("hold_to_interact")
            || shortcut.action == QLatin1String("toggle_browser_mode");
        EXPECT_EQ(findCommand(shortcut.action) != nullptr, !held) << shortcut.action.toStdString();
        if (!held) {
            EXPECT_EQ(registry.action(shortcut.action)->text(), shortcut.displayName);
        }
    }
    // The tray menu's entries are commands too.
    for (const char* id :
        { "toggle_orientation", "locate_toolbar", "toggle_visibility", "open_settings", "exit" }) {
        EXPECT_NE(registry.action(QString::fromLatin1(id)), nullptr) << id;
    }
}

TEST_F(CommandRegistryTest, TrayEntriesRunTheirCommands)
{
    // Compares with the starting orientation, not a fixed value, so the default does not matter.
    const bool horizontal = settings.isToolbarHorizontal();
    run("toggle_orientation");
    EXPECT_EQ(settings.isToolbarHorizontal(), !horizontal);
    // Orientation is set to vertical before locating, so the position checked next does not depend
    // on what the toggle above left behind; the expected point is for the 1000 by 600 overlay area
    // from context().
    settings.setToolbarHorizontal(false);
    run("locate_toolbar");
    EXPECT_TRUE(model.isLocating());
    EXPECT_EQ(settings.toolbarPosition(), QPointF(478, 50));
    run("open_settings");
    run("toggle_visibility");
    run("exit");
    // Only the three commands that act outside the model appear, in the order they ran;
    // open_settings opens tab 0, and toggle_orientation and locate_toolbar record nothing.
    EXPECT_EQ(calls, (QStringList { "settings 0", "visibility", "exit" }));
}

TEST_F(CommandRegistryTest, ToggleDrawingGoesBackAndForthFromTheLastDrawingTool)
{
    // toggle_drawing takes keyboard focus when it enters drawing mode but not when it leaves. So
    // calls holds one focus after the first toggle and two after the third, which also returns to
    // the last drawing tool, the highlighter.
    run("toggle_drawing"); // from the cursor, the first time: the pen
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);
    EXPECT_TRUE(model.isDrawingMode());
    EXPECT_EQ(calls, QStringList { "focus" });
    run("toggle_drawing");
    EXPECT_EQ(model.currentTool(), DrawingTool::cursor);
    EXPECT_FALSE(model.isDrawingMode());

    run("tool_highlighter");
    run("tool_cursor");
    run("toggle_drawing");
    EXPECT_EQ(model.currentTool(), DrawingTool::highlighter);
    EXPECT_EQ(calls, (QStringList { "focus", "focus" }));
}

// The toolbar, the tray, the shortcuts and the command line all reach a command through its one
// QAction; the bridge and the toolbar are wired to trigger() in the overlay.
TEST_F(CommandRegistryTest, EverySourceReachesTheSameHandler)
{
    // The triggered spies count every route that reaches a command's one QAction: trigger(), a
    // hotkey, a direct QAction::trigger and a tray click.
    QSignalSpy undone(registry.action(QStringLiteral("undo")), &QAction::triggered);
    QSignalSpy located(registry.action(QStringLiteral("locate_toolbar")), &QAction::triggered);
    drawLine(10);
    drawLine(20);
    drawLine(30);

    registry.trigger(QStringLiteral("undo"));
    EXPECT_EQ(model.strokes().size(), 2);

    pennoxa::testing::FakeHotkeyFacility facility;
    HotkeyService service(facility, registry.hotkeyHandlers());
    service.setSettings(&settings);
    service.registerHotkeys();
    // Ctrl+Z comes from the default shortcuts of the unloaded settings and goes through
    // HotkeyService and the registry's handlers to the same undo.
    EXPECT_TRUE(facility.press(PhysicalKey::z, { KeyModifier::control }));
    EXPECT_EQ(model.strokes().size(), 1);
    registry.action(QStringLiteral("undo"))->trigger();
    EXPECT_TRUE(model.strokes().isEmpty());
    // Three undos by three routes, each counted once on the same QAction.
    EXPECT_EQ(undone.count(), 3);

    TrayService tray;
    // The tray passes ids to the registry. published stays empty because a tray click with a
    // command trigger set is not also sent out on actionStream.
    tray.setCommandTrigger([this](const QString& id) { registry.trigger(id); });
    QSignalSpy published(&tray, &TrayService::actionStream);
    tray.onTrayMenuItemClick(QStringLiteral("locate_toolbar"));
    tray.onTrayMenuItemClick(QStringLiteral("toggle_visibility"));
    EXPECT_EQ(located.count(), 1);
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(calls, QStringList { "visibility" });
}

TEST_F(CommandRegistryTest, ConfiguredKeysReachTheModelThroughTheHotkeyService)
{
    pennoxa::testing::FakeHotkeyFacility facility;
    HotkeyService service(facility, registry.hotkeyHandlers());
    // The custom binding is set before setSettings and registerHotkeys so that the service
    // registers Ctrl+L; the default Ctrl+Z and Ctrl+Shift+Z still work beside it.
    settings.setShortcut(QStringLiteral("tool_laser"), QStringLiteral("Ctrl+L"));
    service.setSettings(&settings);
    service.registerHotkeys();
    drawLine(10);

    EXPECT_TRUE(facility.press(PhysicalKey::z, { KeyModifier::control }));
    EXPECT_TRUE(model.strokes().isEmpty());
    // Ctrl+Shift+Z redoes here and brings back the stroke that Ctrl+Z undid.
    EXPECT_TRUE(facility.press(PhysicalKey::z, { KeyModifier::control, KeyModifier::shift }));
    EXPECT_EQ(model.strokes().size(), 1);
    EXPECT_TRUE(facility.press(PhysicalKey::l, { KeyModifier::control }));
    EXPECT_EQ(model.currentTool(), DrawingTool::laserPointer);
}

} // namespace

/*
 * Checks SettingsState, which loads, saves and resets the application's preferences. Each test
 * seeds a JSON preferences file in a temporary directory through PreferencesStore. It then builds
 * a SettingsState whose store factory reopens that file and whose launch-at-login bridge reaches
 * an in-process fake through a ChannelRegistry. The fixture counts the changed notifications of
 * every instance it builds and captures log output, so tests can check values, the order of
 * signals and what was written, or that nothing was. Parameterised suites cover the boolean keys,
 * malformed JSON per key, whiteboard display toggles and login-item sync; the other tests are
 * single scenarios.
 */
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "platform/ChannelRegistry.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <cstring>

using namespace pennoxa;

namespace {

// The host side of the launch-at-login channel.
struct FakeLoginItem {
    // Registration state as the fake sees it. Queries report it and successful set calls overwrite
    // it, so tests preset it before loading and read it afterwards.
    bool enabled = false;
    // Counts launchAtStartupIsEnabled calls, including ones answered by queryReply. Tests use it
    // to check that a load queries exactly once, or not at all.
    int queries = 0;
    // Raw argument of every set call in arrival order, recorded even when setReply makes the call
    // fail; LoginSyncTest compares it with the expected list of maps.
    QList<QVariant> setArguments;
    std::optional<ChannelReply> queryReply; // instead of answering `enabled`
    // When this is set, enabled stays unchanged. That is how tests show that a failed registration
    // leaves the item as it was.
    std::optional<ChannelReply> setReply; // instead of succeeding

    // Acts as the registry handler by dispatching on the method name. Any name other than the two
    // known ones gets notImplemented.
    ChannelReply answer(const QString& method, const QVariant& argument)
    {
        if (method == QLatin1String("launchAtStartupIsEnabled")) {
            ++queries;
            // An override reply wins even when it is not a boolean. This lets tests feed the query
            // a string or a notImplemented reply.
            return queryReply ? *queryReply : ChannelReply::success(enabled);
        }
        if (method == QLatin1String("launchAtStartupSetEnabled")) {
            setArguments.append(argument);
            if (setReply) {
                return *setReply;
            }
            // Reads the flag from the map key setEnabledValue. A missing key or a non-map argument
            // gives false through toMap, value and toBool, so such a call would unregister the
            // item.
            enabled = argument.toMap().value(QStringLiteral("setEnabledValue")).toBool();
            return ChannelReply::success();
        }
        return ChannelReply::notImplemented();
    }
};

// Per-test state: a temporary directory and file path, a registry whose launch-at-startup handler
// forwards to loginItem, a notification counter and a log capture.
class SettingsStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here stops the test before path is built, so no store is ever opened on
        // an unusable location.
        ASSERT_TRUE(dir.isValid());
        // Only the path is chosen; the file itself is not created.
        // FirstRunReadsNothingAndNotifiesNobody relies on it still being absent after a load that
        // writes nothing.
        path = dir.filePath(QStringLiteral("preferences.json"));
        // The lambda captures this, so the handler reads the fixture's loginItem at call time and
        // tests can change its replies between loads.
        registry.setHandler(
            channels::launchAtStartup, [this](const QString& method, const QVariant& argument) {
                return loginItem.answer(method, argument);
            });
    }

    // Writes the file the next SettingsState will load.
    void seed(const std::function<void(PreferencesStore&)>& fill) const
    {
        // Opens a store on the existing file, so values from earlier seeds survive unless
        // overwritten. ToolbarPositionNeedsBothCoordinates uses this to add y beside an x seeded
        // earlier.
        auto store = PreferencesStore::open(path);
        ASSERT_TRUE(store);
        fill(*store);
        // Asserted so that a failed write stops the test rather than letting the next
        // SettingsState read stale content.
        ASSERT_TRUE(store->flush());
    }

    // Builds a SettingsState without loading it. The factory lambda is only a recipe for opening
    // the store, and on failure it hands back the reason through its error out-parameter.
    std::unique_ptr<SettingsState> makeSettings()
    {
        auto settings = std::make_unique<SettingsState>(
            [this](QString& error) {
                // Wraps the opened store in a shared_ptr so that SettingsState and the tests reach
                // the same object through preferences().
                return std::shared_ptr<PreferencesStore>(PreferencesStore::open(path, &error));
            },
            LaunchAtStartup(&registry));
        // Connected before any load so that a load's own notification is counted. Tests reset
        // notifications to zero when only later ones matter.
        QObject::connect(settings.get(), &SettingsState::changed, [this] { ++notifications; });
        return settings;
    }

    // The usual starting point: construct the state, then run loadSettings once against whatever
    // the test has seeded.
    std::unique_ptr<SettingsState> loaded()
    {
        auto settings = makeSettings();
        settings->loadSettings();
        return settings;
    }

    // Removed with its contents when the fixture is destroyed, so every test begins with no
    // preferences file.
    QTemporaryDir dir;
    QString path;
    // Shared with the registry handler, so each test configures the fake directly through this
    // member.
    FakeLoginItem loginItem;
    ChannelRegistry registry;
    // Incremented by every SettingsState built through makeSettings, including earlier instances
    // in the same test that are still alive.
    int notifications = 0;
    // Collects log lines for the whole test. Tests either match lines by prefix or require the
    // capture to be empty, printing its text on failure.
    test::LogCapture log;
};

// Maps configs to their stored entry names in list order. Order comparisons against
// builtInToolOrder therefore ignore labels and enabled flags.
QStringList toolNames(const QList<ToolConfig>& configs)
{
    QStringList names;
    for (const auto& config : configs) {
        names.append(entryName(config.tool));
    }
    return names;
}

// Entry names of the built-in tools in the order construction gives. The label list in
// BuiltInToolsAreNamedAndEnabled is aligned with it by index; for example, index 11 is strokeWidth
// with the label Stroke Width.
const QStringList builtInToolOrder = { "cursor", "freehand", "highlighter", "text", "line", "rectangle",
    "blur", "circle", "ellipse", "arrow", "eraser", "strokeWidth", "whiteboard", "laserPointer", "magnifier",
    "undo", "redo", "clear", "screenshotFull", "screenshotRegion", "quickColors", "colorPicker" };

// ---------------------------------------------------------------------------------------------
// The boolean settings, one row each: key, field, default, whether a reset covers it, setter.

struct BoolCase {
    // Preferences key, which also becomes the parameterised test name, so every key in the table
    // must be distinct and made of name-safe characters.
    const char* key;
    bool (SettingsState::*getter)() const;
    bool defaultValue;
    // False only for the three browser keys. A factory reset leaves both their in-memory value and
    // their stored key in place.
    bool coveredByReset;
    // Null for the browser rows; casesWithSetters drops those rows from BoolSetterTest.
    void (SettingsState::*setter)(bool);
    // Makes gtest print only the key when it reports a failing parameter.
    friend void PrintTo(const BoolCase& c, std::ostream* os) { *os << c.key; }
};

// Nineteen rows. cursor_indicator_enabled is the twentieth saved boolean counted in
// SaveWritesTheStoredForms. It is left out here because its value with no stored key depends on
// whether the store is empty.
const BoolCase boolCases[] = {
    { "toolbar_horizontal", &SettingsState::isToolbarHorizontal, false, true,
        &SettingsState::setToolbarHorizontal },
    { "remember_content_after_exit", &SettingsState::rememberContentAfterExit, false, true,
        &SettingsState::setRememberContentAfterExit },
    { "mouse_wheel_tool_group", &SettingsState::mouseWheelToolGroup, false, true,
        &SettingsState::setMouseWheelToolGroup },
    { "stylus_button_eraser", &SettingsState::stylusButtonEraser, true, true,
        &SettingsState::setStylusButtonEraser },
    { "inverted_stylus_eraser", &SettingsState::invertedStylusEraser, true, true,
        &SettingsState::setInvertedStylusEraser },
    { "auto_open_screenshot_preview", &SettingsState::autoOpenScreenshotPreview, true, true,
        &SettingsState::setAutoOpenScreenshotPreview },
    { "show_screenshot_snackbar", &SettingsState::showScreenshotSnackbar, true, true,
        &SettingsState::setShowScreenshotSnackbar },
    { "use_separate_stroke_widths", &SettingsState::useSeparateStrokeWidths, true, true,
        &SettingsState::setUseSeparateStrokeWidths },
    { "clear_annotations_on_minimize", &SettingsState::clearAnnotationsOnMinimize, false, true,
        &SettingsState::setClearAnnotationsOnMinimize },
    { "start_on_login", &SettingsState::startOnLogin, false, true, &SettingsState::setStartOnLogin },
    { "send_crash_data", &SettingsState::sendCrashData, false, true, &SettingsState::setSendCrashData },
    { "check_for_updates_on_startup", &SettingsState::checkForUpdatesOnStartup, true, true,
        &SettingsState::setCheckForUpdatesOnStartup },
    { "blur_clear_on_minimize", &SettingsState::blurClearOnMinimize, false, true,
        &SettingsState::setBlurClearOnMinimize },
    { "blur_allow_undo_redo", &SettingsState::blurAllowUndoRedo, true, true,
        &SettingsState::setBlurAllowUndoRedo },
    { "blur_allow_eraser", &SettingsState::blurAllowEraser, true, true, &SettingsState::setBlurAllowEraser },
    { "blur_allow_clear_all", &SettingsState::blurAllowClearAll, true, true,
        &SettingsState::setBlurAllowClearAll },
    { "enable_browser_extension", &SettingsState::enableBrowserExtension, true, false, nullptr },
    { "auto_browser_mode", &SettingsState::autoBrowserMode, true, false, nullptr },
    { "show_browser_draw_tool", &SettingsState::showBrowserDrawTool, true, false, nullptr },
};

// Runs over every row of boolCases, including those without a setter.
class BoolSettingTest : public SettingsStateTest, public ::testing::WithParamInterface<BoolCase> { };

TEST_P(BoolSettingTest, DefaultsLoadsAndResets)
{
    const BoolCase& c = GetParam();
    const QString key = QString::fromLatin1(c.key);

    // Checked before any load, so this is the value construction gives, not a loaded one.
    EXPECT_EQ((makeSettings().get()->*c.getter)(), c.defaultValue);

    // Stored opposite of the default; another key keeps the store non-empty once it is removed.
    seed([&](PreferencesStore& store) {
        store.setBool(key, !c.defaultValue);
        store.setInt(QStringLiteral("whiteboardColor"), 0xFF000000LL);
    });
    auto settings = loaded();
    // For every row, a stored value loads in place of the default.
    EXPECT_EQ((settings.get()->*c.getter)(), !c.defaultValue);

    // Reset must restore covered keys to their defaults and drop them from the store. Uncovered
    // browser keys keep both their in-memory and stored value.
    settings->resetFactoryDefaults();
    EXPECT_EQ((settings.get()->*c.getter)(), c.coveredByReset ? c.defaultValue : !c.defaultValue);
    // contains queries the live store object, so it sees the reset's removal without reopening the
    // file.
    EXPECT_EQ(settings->preferences()->contains(key), !c.coveredByReset);

    // A value of another type under the key counts as absent.
    seed([&](PreferencesStore& store) { store.setString(key, QStringLiteral("yes")); });
    // The string seed overwrites the key. The whiteboardColor seeded earlier is not covered by the
    // reset, so it keeps the store non-empty here too.
    EXPECT_EQ((loaded().get()->*c.getter)(), c.defaultValue);
}

// Same fixture and parameter type, instantiated only with rows that have a setter.
class BoolSetterTest : public BoolSettingTest { };

TEST_P(BoolSetterTest, SavesAndNotifies)
{
    const BoolCase& c = GetParam();
    auto settings = loaded();
    // Discards the load's own notification so that the count below belongs to the setter alone.
    notifications = 0;
    (settings.get()->*c.setter)(!c.defaultValue);
    EXPECT_EQ((settings.get()->*c.getter)(), !c.defaultValue);
    // The setter writes through to the store at once; no saveSettings call is made here.
    EXPECT_EQ(settings->preferences()->getBool(QString::fromLatin1(c.key)), !c.defaultValue);
    // Exactly one changed signal per setter call, even though the setter also saves.
    EXPECT_EQ(notifications, 1);
}

// Filters out rows whose setter is null, since BoolSetterTest calls the setter through the member
// pointer.
std::vector<BoolCase> casesWithSetters()
{
    std::vector<BoolCase> cases;
    std::copy_if(std::begin(boolCases), std::end(boolCases), std::back_inserter(cases),
        [](const BoolCase& c) { return c.setter != nullptr; });
    return cases;
}

// The name generator turns each key into the test name, giving for example
// Keys/BoolSettingTest.DefaultsLoadsAndResets/start_on_login.
INSTANTIATE_TEST_SUITE_P(Keys, BoolSettingTest, ::testing::ValuesIn(boolCases),
    [](const auto& info) { return std::string(info.param.key); });
INSTANTIATE_TEST_SUITE_P(Keys, BoolSetterTest, ::testing::ValuesIn(casesWithSetters()),
    [](const auto& info) { return std::string(info.param.key); });

// ---------------------------------------------------------------------------------------------

TEST_F(SettingsStateTest, ConstructionGivesTheDefaults)
{
    // No loadSettings call, so the store is not open yet: preferences() is null and the
    // fingerprint is empty.
    const auto settings = makeSettings();
    EXPECT_EQ(settings->preferences(), nullptr);
    EXPECT_EQ(settings->storeFingerprint(), QString());
    EXPECT_EQ(toolNames(settings->toolConfigs()), builtInToolOrder);
    EXPECT_EQ(settings->defaultColor(), 0xFFDC2626u);
    EXPECT_EQ(settings->quickColors(), QList<QRgb>({ 0xFF1F4ED8u, 0xFF15803Du, 0xFFF59E0Bu, 0xFF1F1F1Fu }));
    EXPECT_EQ(settings->themeMode(), AppThemeMode::light);
    EXPECT_EQ(settings->accentColor(), 0xFF22D3EEu);
    // The cursor highlight starts on. Compare with a non-empty store that lacks the key, where
    // loading turns it off.
    EXPECT_TRUE(settings->cursorIndicatorEnabled());
    EXPECT_TRUE(settings->strokeWidthsByTool().isEmpty());
    EXPECT_EQ(settings->privacyEffect().sigma, 15.0);
    EXPECT_EQ(settings->toolbarPosition(), QPointF(20.0, 20.0));
    EXPECT_EQ(settings->whiteboardMonitorIds(), QStringList { "all" });
    EXPECT_EQ(settings->whiteboardColor(), 0xFFFAFAFAu);
    // -1 means no active tab, and the refresh count starts at zero. Both are transient and never
    // saved, as TransientFieldsNotifyWithoutSaving shows.
    EXPECT_EQ(settings->activeSettingsTab(), -1);
    EXPECT_EQ(settings->displayRefreshCount(), 0);
    EXPECT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::clipboard);
    // The screenshot path is an optional that stays empty until a folder is chosen.
    EXPECT_FALSE(settings->screenshotPath());
}

TEST_F(SettingsStateTest, BuiltInToolsAreNamedAndEnabled)
{
    const QStringList labels = { "Cursor", "Freehand", "Highlighter", "Text", "Line", "Rectangle", "Blur",
        "Circle", "Ellipse", "Arrow", "Eraser", "Stroke Width", "Whiteboard", "Laser Pointer", "Magnifier",
        "Undo", "Redo", "Clear All", "Full Screen", "Select Region", "Quick Colors", "Color Picker" };
    // builtInToolConfigs is a free function, independent of any SettingsState instance.
    const auto tools = builtInToolConfigs();
    ASSERT_EQ(tools.size(), labels.size());
    for (qsizetype i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(tools[i].name, labels[i]);
        EXPECT_TRUE(tools[i].enabled) << labels[i].toStdString();
        // Every tool must carry some icon; the check is only that the icon is non-empty.
        EXPECT_FALSE(tools[i].icon.isEmpty()) << labels[i].toStdString();
    }
    EXPECT_EQ(tools[11].icon, tools[2].icon); // Stroke Width shows the highlighter's glyph
}

TEST_F(SettingsStateTest, BuiltInShortcutsUseLinuxCombinations)
{
    // Each row holds action, display name and key combo, in the exact order builtInShortcuts
    // returns them. An empty combo means the action has no default binding.
    const QList<QStringList> expected = {
        { "toggle_toolbar", "Collapse Toolbar", "" },
        { "hold_to_interact", "Hold to interact", "Ctrl+Alt" },
        { "tool_cursor", "Cursor", "" },
        { "tool_freehand", "Freehand", "" },
        { "tool_highlighter", "Highlighter", "" },
        { "tool_text", "Text", "" },
        { "tool_line", "Line", "" },
        { "tool_rectangle", "Rectangle", "" },
        { "tool_circle", "Circle", "" },
        { "tool_ellipse", "Ellipse", "" },
        { "tool_arrow", "Arrow", "" },
        { "tool_eraser", "Eraser", "" },
        { "toggle_whiteboard", "Whiteboard", "" },
        { "tool_laser", "Laser Pointer", "" },
        { "tool_blur", "Blur", "" },
        { "tool_magnifier", "Magnifier", "m" },
        { "undo", "Undo", "Ctrl+Z" },
        { "redo", "Redo", "Ctrl+Shift+Z" },
        { "clear", "Clear All", "" },
        { "toggle_browser_mode", "Toggle Browser Mode", "" },
        { "screenshot_full", "Full Screenshot", "" },
        { "screenshot_region", "Region Screenshot", "" },
        { "stroke_decrease", "Decrease Stroke Width", "" },
        { "stroke_increase", "Increase Stroke Width", "" },
        { "color_1", "Quick Color 1", "" },
        { "color_2", "Quick Color 2", "" },
        { "color_3", "Quick Color 3", "" },
        { "color_4", "Quick Color 4", "" },
        { "toggle_drawing", "Toggle Drawing", "" },
    };
    const auto shortcuts = builtInShortcuts();
    ASSERT_EQ(shortcuts.size(), expected.size());
    for (qsizetype i = 0; i < shortcuts.size(); ++i) {
        // Compares the three fields as one list, so a mismatch prints all of them at once.
        EXPECT_EQ(QStringList({ shortcuts[i].action, shortcuts[i].displayName, shortcuts[i].keyCombo }),
            expected[i]);
    }
}

TEST_F(SettingsStateTest, FirstRunReadsNothingAndNotifiesNobody)
{
    // No preferences file exists yet. The store still opens, but there is nothing to read.
    const auto settings = loaded();
    ASSERT_NE(settings->preferences(), nullptr);
    // Loading from an empty store sends no notification.
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(settings->cursorIndicatorEnabled());
    EXPECT_EQ(settings->storeFingerprint(), QString());
    // With nothing stored, the login item is neither queried nor set.
    EXPECT_EQ(loginItem.queries, 0);
    EXPECT_TRUE(loginItem.setArguments.isEmpty());
    // Loading alone never creates the file.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsStateTest, StoreWithoutTheCursorKeyLoadsTheCursorHighlightOff)
{
    seed([](PreferencesStore& store) {
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    });
    const auto settings = loaded();
    // A non-empty store that lacks cursor_indicator_enabled loads the highlight as off, whereas an
    // empty store leaves it on.
    EXPECT_FALSE(settings->cursorIndicatorEnabled());
    EXPECT_EQ(settings->themeMode(), AppThemeMode::dark);
    EXPECT_EQ(notifications, 1);
    // With only theme_mode stored, the fingerprint reads theme_mode:dark;. A later load whose
    // fingerprint matches sends no notification, as SavedSettingsLoadBackUnchanged relies on.
    EXPECT_EQ(settings->storeFingerprint(), QStringLiteral("theme_mode:dark;"));
}

TEST_F(SettingsStateTest, LoadReadsEveryStoredForm)
{
    seed([](PreferencesStore& store) {
        // JSON-valued settings are stored as strings holding JSON text, not as nested store
        // values.
        store.setString(QStringLiteral("tool_order"),
            QStringLiteral(
                R"([{"tool":"arrow","name":"Arrow","enabled":false},{"tool":"cursor","enabled":true}])"));
        // Colours are stored through setInt. The LL suffix keeps the 32-bit ARGB value positive
        // inside a qint64.
        store.setInt(QStringLiteral("default_color"), 0xFF0000FFLL);
        // Five entries are stored, but only the first four survive loading, as the expectation
        // below shows.
        store.setString(QStringLiteral("quick_colors"), QStringLiteral("[4294901760, 4278255360, 1, 2, 3]"));
        // undo supplies a displayName and tool_text does not; only keyCombo is taken from a stored
        // entry.
        store.setString(QStringLiteral("shortcuts"),
            QStringLiteral(R"([{"action":"undo","displayName":"Back","keyCombo":"Alt+U"},)"
                           R"({"action":"tool_text","keyCombo":"t"}])"));
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("system"));
        store.setInt(QStringLiteral("accent_color"), 0xFF8B5CF6LL);
        // Widths may be whole or fractional numbers; both load as doubles.
        store.setString(QStringLiteral("stroke_widths_by_tool"),
            QStringLiteral(R"({"freehand": 8, "highlighter": 24.5})"));
        store.setString(QStringLiteral("privacy_effect"), QStringLiteral(R"({"sigma": 30.0})"));
        store.setDouble(QStringLiteral("toolbar_position_x"), 150.5);
        store.setDouble(QStringLiteral("toolbar_position_y"), 75.0);
        // Stored as a native string list under the newer key, unlike the settings that hold JSON
        // text.
        store.setStringList(QStringLiteral("whiteboardMonitorIds"), { "1", "2" });
        store.setInt(QStringLiteral("whiteboardColor"), 0xFF000000LL);
        store.setString(QStringLiteral("screenshot_output_mode"), QStringLiteral("folder"));
        store.setString(QStringLiteral("screenshot_path"), QStringLiteral("/home/me/Shots"));
    });
    const auto settings = loaded();

    // Stored entries come first in stored order, arrow then cursor, followed by the other built-in
    // tools in built-in order: arrow, cursor, freehand, highlighter and so on.
    QStringList expectedOrder = builtInToolOrder;
    expectedOrder.removeAll("arrow");
    expectedOrder.removeAll("cursor");
    expectedOrder.prepend("cursor");
    expectedOrder.prepend("arrow");
    EXPECT_EQ(toolNames(settings->toolConfigs()), expectedOrder);
    // The stored enabled flag and name apply to the arrow entry now at the front.
    EXPECT_FALSE(settings->toolConfigs()[0].enabled);
    EXPECT_EQ(settings->toolConfigs()[0].name, QStringLiteral("Arrow"));
    EXPECT_EQ(settings->defaultColor(), 0xFF0000FFu);
    EXPECT_EQ(settings->quickColors(), QList<QRgb>({ 0xFFFF0000u, 0xFF00FF00u, 1u, 2u }));
    const auto& shortcuts = settings->shortcuts();
    // Looked up by action rather than by position in the list.
    const auto undo
        = std::find_if(shortcuts.begin(), shortcuts.end(), [](auto& s) { return s.action == "undo"; });
    EXPECT_EQ(undo->keyCombo, QStringLiteral("Alt+U"));
    EXPECT_EQ(undo->displayName, QStringLiteral("Undo")); // a stored label never applies
    const auto text
        = std::find_if(shortcuts.begin(), shortcuts.end(), [](auto& s) { return s.action == "tool_text"; });
    EXPECT_EQ(text->keyCombo, QStringLiteral("t"));
    EXPECT_EQ(settings->themeMode(), AppThemeMode::system);
    EXPECT_EQ(settings->accentColor(), 0xFF8B5CF6u);
    EXPECT_EQ(settings->strokeWidthsByTool(),
        (QMap<QString, double> { { "freehand", 8.0 }, { "highlighter", 24.5 } }));
    EXPECT_EQ(settings->privacyEffect().sigma, 30.0);
    EXPECT_EQ(settings->toolbarPosition(), QPointF(150.5, 75.0));
    EXPECT_EQ(settings->whiteboardMonitorIds(), QStringList({ "1", "2" }));
    EXPECT_EQ(settings->whiteboardColor(), 0xFF000000u);
    EXPECT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::folder);
    EXPECT_EQ(settings->screenshotPath(), QStringLiteral("/home/me/Shots"));
    // All keys load in one pass and send a single notification.
    EXPECT_EQ(notifications, 1);
    // Every value here is well-formed, so nothing is logged; on failure the stream prints the
    // captured lines.
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

TEST_F(SettingsStateTest, StoredToolOrderComesFirstThenTheRestInBuiltInOrder)
{
    seed([](PreferencesStore& store) {
        // The stored entries are a disabled freehand, cursor, an unknown tool name, settingsTools,
        // a second cursor and a bare number.
        store.setString(QStringLiteral("tool_order"),
            QStringLiteral(R"([{"tool":"freehand","name":"Freehand","enabled":false},)"
                           R"({"tool":"cursor","name":"Cursor","enabled":true},)"
                           R"({"tool":"futureTool","enabled":true},{"tool":"settingsTools"},)"
                           R"({"tool":"cursor","enabled":true},42])"));
    });
    const auto settings = loaded();

    QStringList expected = builtInToolOrder;
    // Only freehand and cursor are taken from storage. The unknown name, settingsTools, the
    // repeated cursor and the non-object are all dropped, leaving the built-in order with its
    // first two entries swapped.
    expected.swapItemsAt(0, 1);
    EXPECT_EQ(toolNames(settings->toolConfigs()), expected);
    // Only freehand keeps a stored false; every other tool, stored or not, ends up enabled.
    EXPECT_FALSE(settings->toolConfigs()[0].enabled);
    for (qsizetype i = 1; i < settings->toolConfigs().size(); ++i) {
        EXPECT_TRUE(settings->toolConfigs()[i].enabled);
    }
}

TEST_F(SettingsStateTest, ShortcutEntriesWithoutACombinationAreSkipped)
{
    seed([](PreferencesStore& store) {
        // Four odd entries: undo with no keyCombo, redo with a null one, an unknown action, and
        // clear with an empty combo.
        store.setString(QStringLiteral("shortcuts"),
            QStringLiteral(
                R"([{"action":"undo","displayName":"Undo"},{"action":"redo","keyCombo":null},)"
                R"({"action":"no_such_action","keyCombo":"x"},{"action":"clear","keyCombo":""}])"));
    });
    const auto settings = loaded();
    // The list keeps the built-in length; an unknown action adds nothing.
    EXPECT_EQ(settings->shortcuts().size(), builtInShortcuts().size());
    for (const auto& shortcut : settings->shortcuts()) {
        if (shortcut.action == "undo") {
            // A missing or null combo leaves the default binding in place.
            EXPECT_EQ(shortcut.keyCombo, QStringLiteral("Ctrl+Z"));
        } else if (shortcut.action == "redo") {
            EXPECT_EQ(shortcut.keyCombo, QStringLiteral("Ctrl+Shift+Z"));
        }
    }
    // Skipped entries are silent and are not logged as errors.
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

// ---------------------------------------------------------------------------------------------
// Malformed JSON under one key: one log line, that setting keeps its value, loading goes on.

struct MalformedCase {
    const char* key;
    // Raw text stored as a string under key. It may be invalid JSON or well-formed JSON of the
    // wrong shape.
    const char* text;
    // Expected start of the single log line; the parser's message must follow it.
    const char* logPrefix;
    // Receives the loaded state and checks only its own setting, which after a fresh load must
    // still hold its default.
    std::function<bool(const SettingsState&)> keptDefault;
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.key << " = " << c.text; }
};

// An unterminated document of 300000 opening brackets. It sits at namespace scope before the
// instantiation below, so its c_str pointer is valid when the cases are built: static
// initialisation within one file follows declaration order.
const std::string deepNesting(300000, '[');

class MalformedJsonTest : public SettingsStateTest, public ::testing::WithParamInterface<MalformedCase> { };

TEST_P(MalformedJsonTest, LogsKeepsTheSettingAndGoesOn)
{
    const MalformedCase& c = GetParam();
    seed([&](PreferencesStore& store) {
        store.setString(QString::fromLatin1(c.key), QString::fromUtf8(c.text));
        store.setInt(QStringLiteral("accent_color"), 0xFF123456LL);
    });
    const auto settings = loaded();

    // Each predicate compares only the setting under test.
    EXPECT_TRUE(c.keptDefault(*settings));
    EXPECT_EQ(settings->accentColor(), 0xFF123456u); // a later key still loads
    const QStringList lines = log.linesStartingWith(QString::fromLatin1(c.logPrefix));
    EXPECT_EQ(lines.size(), 1) << log.text();
    EXPECT_GT(lines.value(0).size(), qsizetype(std::strlen(c.logPrefix))); // the error text follows
    // Loading still notifies once despite the error.
    EXPECT_EQ(notifications, 1);
}

// Compares order only; enabled flags are ignored.
bool defaultToolOrder(const SettingsState& s)
{
    return toolNames(s.toolConfigs()) == builtInToolOrder;
}

bool defaultQuickColors(const SettingsState& s)
{
    return s.quickColors() == QList<QRgb>({ 0xFF1F4ED8u, 0xFF15803Du, 0xFFF59E0Bu, 0xFF1F1F1Fu });
}

// Compares key combos position by position against the built-in list; display names are ignored.
bool defaultShortcuts(const SettingsState& s)
{
    const auto builtIn = builtInShortcuts();
    for (qsizetype i = 0; i < builtIn.size(); ++i) {
        if (s.shortcuts()[i].keyCombo != builtIn[i].keyCombo) {
            return false;
        }
    }
    return true;
}

bool noStrokeWidths(const SettingsState& s)
{
    return s.strokeWidthsByTool().isEmpty();
}

bool defaultPrivacyEffect(const SettingsState& s)
{
    return s.privacyEffect().sigma == 15.0;
}

// The cases mix syntax errors, such as truncated text and deep nesting, with well-formed JSON of
// the wrong shape: an object where a list is expected, a string or a negative number as a colour,
// a string as a width, and a list as the privacy effect. Keys repeat, so each name adds the case
// index, as in quick_colors_4.
INSTANTIATE_TEST_SUITE_P(Keys, MalformedJsonTest,
    ::testing::Values(
        MalformedCase { "tool_order", "[{\"tool\":", "Error loading tool order: ", defaultToolOrder },
        MalformedCase {
            "tool_order", "{\"tool\":\"cursor\"}", "Error loading tool order: ", defaultToolOrder },
        MalformedCase { "quick_colors", "[1, 2", "Error loading quick colors: ", defaultQuickColors },
        MalformedCase { "quick_colors", "[\"red\"]", "Error loading quick colors: ", defaultQuickColors },
        MalformedCase { "quick_colors", "[-1]", "Error loading quick colors: ", defaultQuickColors },
        MalformedCase { "shortcuts", "not json", "Error loading shortcuts: ", defaultShortcuts },
        MalformedCase {
            "stroke_widths_by_tool", "{\"freehand\":", "Error loading stroke widths: ", noStrokeWidths },
        MalformedCase { "stroke_widths_by_tool", "{\"freehand\": \"wide\"}",
            "Error loading stroke widths: ", noStrokeWidths },
        MalformedCase {
            "privacy_effect", "{\"sigma\": }", "Error loading privacy effect: ", defaultPrivacyEffect },
        MalformedCase { "privacy_effect", "[15]", "Error loading privacy effect: ", defaultPrivacyEffect },
        MalformedCase { "shortcuts", deepNesting.c_str(), "Error loading shortcuts: ", defaultShortcuts },
        MalformedCase { "tool_order", deepNesting.c_str(), "Error loading tool order: ", defaultToolOrder }),
    [](const auto& info) { return std::string(info.param.key) + "_" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------

TEST_F(SettingsStateTest, UnknownEnumNamesFallBackToTheFirstValue)
{
    seed([](PreferencesStore& store) {
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        store.setString(QStringLiteral("screenshot_output_mode"), QStringLiteral("folder"));
    });
    const auto settings = loaded();
    // These are asserted so that the fallback below starts from non-first values; otherwise a
    // fallback could not be told apart from a load that never happened.
    ASSERT_EQ(settings->themeMode(), AppThemeMode::dark);
    ASSERT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::folder);

    // Edits and flushes the live store, then reloads the same instance.
    settings->preferences()->setString(QStringLiteral("theme_mode"), QStringLiteral("purple"));
    settings->preferences()->setString(QStringLiteral("screenshot_output_mode"), QStringLiteral("printer"));
    ASSERT_TRUE(settings->preferences()->flush());
    settings->loadSettings();

    // Unrecognised names map to the first enum value, light and clipboard, not to the previous
    // value.
    EXPECT_EQ(settings->themeMode(), AppThemeMode::light);
    EXPECT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::clipboard);
}

TEST_F(SettingsStateTest, ToolbarPositionNeedsBothCoordinates)
{
    seed([](PreferencesStore& store) { store.setDouble(QStringLiteral("toolbar_position_x"), 300.0); });
    // With only x stored, the position keeps both defaults; x on its own is ignored.
    EXPECT_EQ(loaded()->toolbarPosition(), QPointF(20.0, 20.0));

    // Any number will do, integers included.
    seed([](PreferencesStore& store) { store.setInt(QStringLiteral("toolbar_position_y"), -40); });
    // The second seed adds y beside the x already on disk. An integer y is accepted and becomes
    // -40.0.
    EXPECT_EQ(loaded()->toolbarPosition(), QPointF(300.0, -40.0));
}

TEST_F(SettingsStateTest, ColorsOfTheWrongFormCountAsAbsent)
{
    seed([](PreferencesStore& store) {
        store.setString(QStringLiteral("default_color"), QStringLiteral("red"));
        // 0x1FFFFFFFF needs 33 bits, which does not fit a 32-bit colour, so it is treated like a
        // missing key.
        store.setInt(QStringLiteral("accent_color"), 0x1FFFFFFFFLL);
        // A double is rejected even though 1.0 is a whole number; colours must be stored as
        // integers.
        store.setDouble(QStringLiteral("whiteboardColor"), 1.0);
    });
    const auto settings = loaded();
    EXPECT_EQ(settings->defaultColor(), 0xFFDC2626u);
    EXPECT_EQ(settings->accentColor(), 0xFF22D3EEu);
    EXPECT_EQ(settings->whiteboardColor(), 0xFFFAFAFAu);
}

TEST_F(SettingsStateTest, WhiteboardDisplaysFallBackToTheLegacyKey)
{
    seed([](PreferencesStore& store) {
        // Only the older single-id key is present, holding a string.
        store.setString(QStringLiteral("whiteboardMonitorId"), QStringLiteral("1"));
    });
    const auto settings = loaded();
    // The single legacy id becomes a one-element list.
    EXPECT_EQ(settings->whiteboardMonitorIds(), QStringList { "1" });

    // A full save writes the value it loaded from the legacy key under whiteboardMonitorIds.
    settings->saveSettings();
    EXPECT_EQ(
        settings->preferences()->getStringList(QStringLiteral("whiteboardMonitorIds")), QStringList { "1" });

    seed([](PreferencesStore& store) {
        store.setStringList(QStringLiteral("whiteboardMonitorIds"), { "0" });
    });
    EXPECT_EQ(loaded()->whiteboardMonitorIds(), QStringList { "0" }); // the new key wins
}

TEST_F(SettingsStateTest, SavedSettingsLoadBackUnchanged)
{
    {
        // The inner block ends this instance before a second, independent instance reads the same
        // path.
        const auto settings = loaded();
        settings->setDefaultColor(0xFF112233);
        // Replaces index 2 of the four default quick colours.
        settings->setQuickPaletteColor(2, 0xFF445566);
        settings->setThemeMode(AppThemeMode::dark);
        settings->setAccentColor(0xFF778899);
        settings->setToolEnabled(DrawingTool::blur, false);
        settings->setShortcut(QStringLiteral("tool_laser"), QStringLiteral("Super+L"));
        // Clearing leaves an empty combo, which must survive the round trip rather than fall back
        // to Ctrl+Z.
        settings->clearShortcut(QStringLiteral("undo"));
        settings->setScreenshotPath(QStringLiteral("/srv/shots"));
        settings->setScreenshotOutputMode(ScreenshotOutputMode::folder);
        settings->setPrivacyEffect(PrivacyEffect { 42.5 });
        settings->setWhiteboardColor(0xFF010203);
        // Toggling 1 while the list is the default all replaces all with just 1, as the toggle
        // table shows.
        settings->toggleWhiteboardMonitorId(QStringLiteral("1"));
        settings->setToolbarPosition(QPointF(33.0, 44.5));
        // Writes only the stroke-width key and, as
        // SingleKeyWritersTouchOnlyTheirKeysAndDoNotNotify shows, sends no notification.
        settings->saveStrokeWidths({ { "arrow", 6.0 } });
        // The last setter; its save leaves the fingerprint that the next load compares against.
        settings->setCursorIndicatorEnabled(false);
        // The last save leaves the fingerprint of what it wrote: loading again changes nothing.
        notifications = 0;
        settings->loadSettings();
        EXPECT_EQ(notifications, 0);
    }

    // A fresh instance reading the file must see every value set above.
    const auto settings = loaded();
    EXPECT_EQ(settings->defaultColor(), 0xFF112233u);
    EXPECT_EQ(settings->quickColors()[2], 0xFF445566u);
    EXPECT_EQ(settings->themeMode(), AppThemeMode::dark);
    EXPECT_EQ(settings->accentColor(), 0xFF778899u);
    for (const auto& config : settings->toolConfigs()) {
        // Only blur is disabled; streaming the entry name shows which tool failed.
        EXPECT_EQ(config.enabled, config.tool != DrawingTool::blur) << entryName(config.tool).toStdString();
    }
    for (const auto& shortcut : settings->shortcuts()) {
        if (shortcut.action == "tool_laser") {
            EXPECT_EQ(shortcut.keyCombo, QStringLiteral("Super+L"));
        } else if (shortcut.action == "undo") {
            // undo's combo stays empty after the reload instead of reverting to Ctrl+Z.
            EXPECT_EQ(shortcut.keyCombo, QString());
        }
    }
    EXPECT_EQ(settings->screenshotPath(), QStringLiteral("/srv/shots"));
    EXPECT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::folder);
    EXPECT_EQ(settings->privacyEffect().sigma, 42.5);
    EXPECT_EQ(settings->whiteboardColor(), 0xFF010203u);
    EXPECT_EQ(settings->whiteboardMonitorIds(), QStringList { "1" });
    EXPECT_EQ(settings->toolbarPosition(), QPointF(33.0, 44.5));
    EXPECT_EQ(settings->strokeWidthsByTool(), (QMap<QString, double> { { "arrow", 6.0 } }));
    EXPECT_FALSE(settings->cursorIndicatorEnabled());
}

TEST_F(SettingsStateTest, SaveWritesTheStoredForms)
{
    const auto settings = loaded();
    // Saves the untouched defaults after loading an empty store.
    settings->saveSettings();
    const PreferencesStore& store = *settings->preferences();

    // Tool entries are written as compact JSON with the keys tool, name and enabled in that order;
    // only the prefix is checked.
    EXPECT_TRUE(
        store.getString(QStringLiteral("tool_order"))
            .value_or(QString())
            .startsWith(QStringLiteral(R"([{"tool":"cursor","name":"Cursor","enabled":true},{"tool":)")));
    EXPECT_TRUE(
        store.getString(QStringLiteral("shortcuts"))
            .value_or(QString())
            .contains(QStringLiteral(R"({"action":"undo","displayName":"Undo","keyCombo":"Ctrl+Z"})")));
    // Quick colours are written as a compact JSON array of decimal integers. These are the same
    // four values as the default quickColors; 4280241880, for example, is 0xFF1F4ED8.
    EXPECT_EQ(store.getString(QStringLiteral("quick_colors")),
        QStringLiteral("[4280241880,4279599165,4294286859,4280229663]"));
    // Plain colours are stored as integers, not as JSON text.
    EXPECT_EQ(store.getInt(QStringLiteral("default_color")), 0xFFDC2626LL);
    // Enums are stored by name, and these names are what the loader maps back.
    EXPECT_EQ(store.getString(QStringLiteral("theme_mode")), QStringLiteral("light"));
    EXPECT_EQ(store.getString(QStringLiteral("screenshot_output_mode")), QStringLiteral("clipboard"));
    // Sigma is written with a decimal point even when it is whole, as in 15.0.
    EXPECT_EQ(store.getString(QStringLiteral("privacy_effect")), QStringLiteral(R"({"sigma":15.0})"));
    // Only x is checked here. toolbar_position_y is written too and is the twelfth key counted
    // below.
    EXPECT_EQ(store.getDouble(QStringLiteral("toolbar_position_x")), 20.0);
    EXPECT_EQ(store.getStringList(QStringLiteral("whiteboardMonitorIds")), QStringList { "all" });
    EXPECT_EQ(store.getInt(QStringLiteral("whiteboardColor")), 0xFFFAFAFALL);
    EXPECT_EQ(store.getInt(QStringLiteral("accent_color")), 0xFF22D3EELL);
    // Absent values leave no key: no folder chosen, no widths yet.
    EXPECT_FALSE(store.contains(QStringLiteral("screenshot_path")));
    EXPECT_FALSE(store.contains(QStringLiteral("stroke_widths_by_tool")));
    EXPECT_EQ(store.keys().size(), 12 + 20); // twelve keys above plus twenty booleans
}

TEST_F(SettingsStateTest, SaveRemovesAScreenshotPathThatIsAbsent)
{
    // An integer under screenshot_path has the wrong type, so it loads as no path.
    seed([](PreferencesStore& store) { store.setInt(QStringLiteral("screenshot_path"), 7); });
    const auto settings = loaded();
    EXPECT_FALSE(settings->screenshotPath());
    // setDefaultColor runs a full save, which removes the key because the path is absent.
    settings->setDefaultColor(0xFF000000);
    EXPECT_FALSE(settings->preferences()->contains(QStringLiteral("screenshot_path")));
}

TEST_F(SettingsStateTest, SingleKeyWritersTouchOnlyTheirKeysAndDoNotNotify)
{
    const auto settings = loaded();
    // On an empty loaded store, this writes only its two keys, with no full save.
    settings->setToolbarPosition(QPointF(1.5, 2.0));
    EXPECT_EQ(settings->preferences()->keys(), QStringList({ "toolbar_position_x", "toolbar_position_y" }));
    EXPECT_EQ(settings->preferences()->getDouble(QStringLiteral("toolbar_position_y")), 2.0);

    // An empty map is still written, as the JSON text {}, rather than removed.
    settings->saveStrokeWidths({});
    EXPECT_EQ(
        settings->preferences()->getString(QStringLiteral("stroke_widths_by_tool")), QStringLiteral("{}"));
    settings->saveStrokeWidths({ { "freehand", 4.0 }, { "arrow", 12.5 } });
    // Keys come out sorted, arrow before freehand, whatever the insertion order, and whole numbers
    // keep a trailing .0.
    EXPECT_EQ(settings->preferences()->getString(QStringLiteral("stroke_widths_by_tool")),
        QStringLiteral(R"({"arrow":12.5,"freehand":4.0})"));
    // The two position keys plus the width key.
    EXPECT_EQ(settings->preferences()->keys().size(), 3);
    EXPECT_EQ(notifications, 0);
}

TEST_F(SettingsStateTest, ListenersSeeTheStoreBeforeOrAfterTheSaveAsEachSetterOrders)
{
    const auto settings = loaded();
    std::optional<qint64> storedAccent;
    std::optional<qint64> storedDefault;
    // Reads the store inside the changed handler to see whether each setter saved before or after
    // notifying.
    QObject::connect(settings.get(), &SettingsState::changed, [&] {
        storedAccent = settings->preferences()->getInt(QStringLiteral("accent_color"));
        storedDefault = settings->preferences()->getInt(QStringLiteral("default_color"));
    });

    settings->setAccentColor(0xFF000001); // notifies, then saves
    // storedAccent stays empty because the handler ran before the accent save wrote the key.
    EXPECT_FALSE(storedAccent);
    settings->setDefaultColor(0xFF000002); // saves, then notifies
    // By the second notification the default colour has already reached the store.
    EXPECT_EQ(storedDefault, 0xFF000002LL);
}

TEST_F(SettingsStateTest, ValuesWithASignalOfTheirOwnAnnounceEachRealChangeJustBeforeTheNotification)
{
    // events lists signal names in emission order, as recorded by the connections made for each
    // case.
    struct Case {
        const char* name;
        std::function<void(SettingsState&)> act;
        QStringList events;
    };
    // Own signals fire only on a real change, so setting the same colour gives changed alone. They
    // always come before changed. A setter whose value has no signal of its own, like the cursor
    // highlight, emits only changed.
    const Case cases[] = {
        { "new default colour", [](SettingsState& s) { s.setDefaultColor(0xFF010203); },
            { "defaultColor", "changed" } },
        { "same default colour", [](SettingsState& s) { s.setDefaultColor(s.defaultColor()); },
            { "changed" } },
        { "horizontal toolbar", [](SettingsState& s) { s.setToolbarHorizontal(true); },
            { "toolbarHorizontal", "changed" } },
        { "one width for all tools", [](SettingsState& s) { s.setUseSeparateStrokeWidths(false); },
            { "separateWidths", "changed" } },
        { "clear on minimize", [](SettingsState& s) { s.setClearAnnotationsOnMinimize(true); },
            { "clearOnMinimize", "changed" } },
        { "another switch", [](SettingsState& s) { s.setCursorIndicatorEnabled(false); }, { "changed" } },
        { "file changed on disk",
            [this](SettingsState& s) {
                // Rewrites the file behind the loaded instance. The reload then emits each changed
                // value's signal, followed by one changed.
                seed([](PreferencesStore& store) {
                    store.setInt(QStringLiteral("default_color"), 0xFF0000FFLL);
                    store.setBool(QStringLiteral("toolbar_horizontal"), true);
                });
                s.loadSettings();
            },
            { "defaultColor", "toolbarHorizontal", "changed" } },
        { "factory reset",
            [](SettingsState& s) {
                s.setDefaultColor(0xFF010203);
                s.setClearAnnotationsOnMinimize(true);
                s.setCursorIndicatorEnabled(false);
                // The reset emits defaultColor and clearOnMinimize as both return to their
                // defaults, then a single changed; the cursor highlight has no signal of its own
                // to add.
                s.resetFactoryDefaults();
            },
            { "defaultColor", "changed", "clearOnMinimize", "changed", "changed", "defaultColor",
                "clearOnMinimize", "changed" } },
    };
    for (const Case& c : cases) {
        // Removing the file gives each case an empty store, so earlier cases' saves cannot leak
        // into it.
        QFile::remove(path);
        const auto settings = loaded();
        QStringList events;
        // Connects after loaded(), so the load's own notifications are not recorded.
        const auto record = [&](auto signal, const char* name) {
            QObject::connect(
                settings.get(), signal, [&events, name] { events << QString::fromLatin1(name); });
        };
        record(&SettingsState::defaultColorChanged, "defaultColor");
        record(&SettingsState::toolbarHorizontalChanged, "toolbarHorizontal");
        record(&SettingsState::useSeparateStrokeWidthsChanged, "separateWidths");
        record(&SettingsState::clearAnnotationsOnMinimizeChanged, "clearOnMinimize");
        record(&SettingsState::changed, "changed");
        c.act(*settings);
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST_F(SettingsStateTest, QuickPaletteIndexOutsideThePaletteChangesNothing)
{
    seed([](PreferencesStore& store) {
        // Three stored colours. Loading keeps a shorter list as it is, so the valid indexes are 0
        // to 2.
        store.setString(QStringLiteral("quick_colors"), QStringLiteral("[1,2,3]"));
    });
    const auto settings = loaded();
    notifications = 0;
    // A snapshot of the stored text, to show that out-of-range calls write nothing.
    const QString storedBefore = settings->preferences()->getString(QStringLiteral("quick_colors")).value();

    // -1, one past the end and further past: each is ignored without notifying or saving.
    for (const int index : { -1, 3, 5 }) {
        settings->setQuickPaletteColor(index, 0xFFFFFFFF);
    }
    EXPECT_EQ(settings->quickColors(), QList<QRgb>({ 1u, 2u, 3u }));
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(settings->preferences()->getString(QStringLiteral("quick_colors")), storedBefore);
    EXPECT_FALSE(settings->preferences()->contains(QStringLiteral("default_color"))); // no save ran

    // Index 2 is the last valid slot. It replaces that entry and notifies once.
    settings->setQuickPaletteColor(2, 0xFFFFFFFF);
    EXPECT_EQ(settings->quickColors(), QList<QRgb>({ 1u, 2u, 0xFFFFFFFFu }));
    EXPECT_EQ(notifications, 1);
}

struct ToggleCase {
    QStringList before;
    // The display id passed to toggleWhiteboardMonitorId.
    const char* id;
    QStringList after;
    friend void PrintTo(const ToggleCase& c, std::ostream* os)
    {
        *os << c.before.join(',').toStdString() << " toggle " << c.id;
    }
};

class ToggleWhiteboardTest : public SettingsStateTest, public ::testing::WithParamInterface<ToggleCase> { };

TEST_P(ToggleWhiteboardTest, NeverLeavesTheListEmpty)
{
    const ToggleCase& c = GetParam();
    seed([&](PreferencesStore& store) {
        store.setStringList(QStringLiteral("whiteboardMonitorIds"), c.before);
    });
    const auto settings = loaded();
    notifications = 0;

    settings->toggleWhiteboardMonitorId(QString::fromLatin1(c.id));

    EXPECT_EQ(settings->whiteboardMonitorIds(), c.after);
    EXPECT_EQ(settings->preferences()->getStringList(QStringLiteral("whiteboardMonitorIds")), c.after);
    // Every toggle notifies once, including toggling all when the list is already all.
    EXPECT_EQ(notifications, 1);
}

// The rows show the rules. Toggling an id while the list is all starts a list with just that id.
// Removing the last id restores all. Toggling all always yields just all. Any other id is added or
// removed.
INSTANTIATE_TEST_SUITE_P(Lists, ToggleWhiteboardTest,
    ::testing::Values(ToggleCase { { "all" }, "0", { "0" } }, ToggleCase { { "0" }, "0", { "all" } },
        ToggleCase { { "0", "1" }, "all", { "all" } }, ToggleCase { { "0" }, "1", { "0", "1" } },
        ToggleCase { { "0", "1" }, "0", { "1" } }, ToggleCase { { "all" }, "all", { "all" } }));

TEST_F(SettingsStateTest, TransientFieldsNotifyWithoutSaving)
{
    const auto settings = loaded();
    // Each trigger increments the count and notifies.
    settings->triggerDisplayRefresh();
    settings->triggerDisplayRefresh();
    settings->setActiveSettingsTab(4);
    EXPECT_EQ(settings->displayRefreshCount(), 2);
    EXPECT_EQ(settings->activeSettingsTab(), 4);
    EXPECT_EQ(notifications, 3);
    // Nothing was written: the loaded empty store still has no keys.
    EXPECT_TRUE(settings->preferences()->keys().isEmpty());
}

TEST_F(SettingsStateTest, FactoryResetRestoresDefaultsButKeepsWhiteboardAndBrowserSettings)
{
    // Every kind of setting gets a non-default value, including the five keys the reset keeps.
    seed([](PreferencesStore& store) {
        store.setString(
            QStringLiteral("tool_order"), QStringLiteral(R"([{"tool":"arrow","enabled":false}])"));
        store.setInt(QStringLiteral("default_color"), 1);
        store.setString(QStringLiteral("quick_colors"), QStringLiteral("[1]"));
        store.setString(QStringLiteral("shortcuts"), QStringLiteral(R"([{"action":"undo","keyCombo":"U"}])"));
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        store.setBool(QStringLiteral("cursor_indicator_enabled"), true);
        store.setBool(QStringLiteral("start_on_login"), true);
        store.setString(QStringLiteral("screenshot_output_mode"), QStringLiteral("folder"));
        store.setString(QStringLiteral("screenshot_path"), QStringLiteral("/x"));
        store.setDouble(QStringLiteral("toolbar_position_x"), 5.0);
        store.setDouble(QStringLiteral("toolbar_position_y"), 6.0);
        store.setInt(QStringLiteral("accent_color"), 2);
        store.setString(QStringLiteral("stroke_widths_by_tool"), QStringLiteral(R"({"freehand": 3})"));
        store.setString(QStringLiteral("privacy_effect"), QStringLiteral(R"({"sigma": 3.0})"));
        store.setStringList(QStringLiteral("whiteboardMonitorIds"), { "1" });
        store.setInt(QStringLiteral("whiteboardColor"), 3);
        store.setBool(QStringLiteral("enable_browser_extension"), false);
        store.setBool(QStringLiteral("auto_browser_mode"), false);
        store.setBool(QStringLiteral("show_browser_draw_tool"), false);
    });
    // The item is already registered, so the load finds it in line with start_on_login true.
    loginItem.enabled = true;
    const auto settings = loaded();
    // Set after loading; this transient tab must survive the reset.
    settings->setActiveSettingsTab(8);
    notifications = 0;
    // Baseline of all login-item calls so far, queries and sets combined.
    const int loginCallsBefore = loginItem.queries + int(loginItem.setArguments.size());

    settings->resetFactoryDefaults();

    // The reset emits a single changed for all of its changes.
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(toolNames(settings->toolConfigs()), builtInToolOrder);
    // Index 9 is arrow, which the seed disabled; the reset enables it again.
    EXPECT_TRUE(settings->toolConfigs()[9].enabled);
    EXPECT_TRUE(defaultShortcuts(*settings));
    EXPECT_TRUE(defaultQuickColors(*settings));
    EXPECT_EQ(settings->defaultColor(), 0xFFDC2626u);
    EXPECT_EQ(settings->themeMode(), AppThemeMode::light);
    // The reset leaves the cursor highlight off, although it was seeded on and construction starts
    // it on.
    EXPECT_FALSE(settings->cursorIndicatorEnabled());
    EXPECT_FALSE(settings->startOnLogin());
    EXPECT_EQ(settings->screenshotOutputMode(), ScreenshotOutputMode::clipboard);
    EXPECT_FALSE(settings->screenshotPath());
    EXPECT_EQ(settings->toolbarPosition(), QPointF(20.0, 20.0));
    EXPECT_EQ(settings->accentColor(), 0xFF22D3EEu);
    EXPECT_TRUE(settings->strokeWidthsByTool().isEmpty());
    EXPECT_EQ(settings->privacyEffect().sigma, 15.0);
    EXPECT_EQ(settings->activeSettingsTab(), 8);

    // These five are kept across the reset, both in memory and on disk.
    EXPECT_EQ(settings->whiteboardMonitorIds(), QStringList { "1" });
    EXPECT_EQ(settings->whiteboardColor(), 3u);
    EXPECT_FALSE(settings->enableBrowserExtension());
    EXPECT_FALSE(settings->autoBrowserMode());
    EXPECT_FALSE(settings->showBrowserDrawTool());

    // Only the kept keys remain, and nothing else was written back.
    ASSERT_TRUE(settings->preferences()->flush());
    const auto reread = PreferencesStore::open(path);
    // The expected keys are listed in alphabetical order.
    EXPECT_EQ(reread->keys(),
        QStringList({ "auto_browser_mode", "enable_browser_extension", "show_browser_draw_tool",
            "whiteboardColor", "whiteboardMonitorIds" }));
    // The reset turned the switch off, and the login item with it.
    EXPECT_GT(loginItem.queries + int(loginItem.setArguments.size()), loginCallsBefore);
    EXPECT_FALSE(loginItem.enabled);
}

TEST_F(SettingsStateTest, UnavailableStoreLeavesTheInitialValuesAndWritesNothing)
{
    // Built directly with a factory that always fails and without the fixture's login bridge, so a
    // local counter replaces the fixture's.
    SettingsState settings([](QString& error) {
        error = QStringLiteral("no home folder");
        return nullptr;
    });
    int changes = 0;
    QObject::connect(&settings, &SettingsState::changed, [&] { ++changes; });

    settings.loadSettings();
    // A failed store open sends no notification and logs the factory's error text after a fixed
    // prefix.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(settings.preferences(), nullptr);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error loading preferences store: ")),
        QStringList { "Error loading preferences store: no home folder" });

    settings.setDefaultColor(0xFF000000); // works in memory only
    // setToolbarPosition does not notify, so only the colour change counts.
    settings.setToolbarPosition(QPointF(1, 1));
    EXPECT_EQ(settings.defaultColor(), 0xFF000000u);
    EXPECT_EQ(changes, 1);

    // The reset works in memory as well and notifies once more.
    settings.resetFactoryDefaults();
    EXPECT_EQ(settings.defaultColor(), 0xFFDC2626u);
    EXPECT_EQ(changes, 2);
    // Two lines in total, one of them from the load, so the later calls log only one line between
    // them.
    EXPECT_EQ(log.lines().size(), 2) << log.text();
    // This instance never touches the fixture's fake login item.
    EXPECT_EQ(loginItem.queries, 0);
}

TEST_F(SettingsStateTest, UnreadablePreferencesFileIsNeitherLoadedNorOverwritten)
{
    // A directory at the file's path makes the store fail to open.
    ASSERT_TRUE(QDir().mkpath(path));
    const auto settings = loaded();
    EXPECT_EQ(settings->preferences(), nullptr);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error loading preferences store: ")).size(), 1);
    // A setter after the failed load must not replace the directory with a file.
    settings->setThemeMode(AppThemeMode::dark);
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(SettingsStateTest, ResetObtainsTheStoreWhenLoadingNeverRan)
{
    seed([](PreferencesStore& store) {
        store.setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
        store.setInt(QStringLiteral("whiteboardColor"), 5);
    });
    // Built but never loaded, so no store is open yet.
    const auto settings = makeSettings();
    settings->resetFactoryDefaults();
    ASSERT_NE(settings->preferences(), nullptr);
    // The reset opened the store itself, then removed every key except the kept whiteboardColor.
    EXPECT_EQ(settings->preferences()->keys(), QStringList { "whiteboardColor" });
}

// ---------------------------------------------------------------------------------------------
// Step 16 of loading: the login item follows start_on_login.

struct LoginSyncCase {
    // Whether the fake item is registered before loading.
    bool registered;
    // The start_on_login value stored in the file.
    bool wanted;
    // The expected set-call arguments: none when the two states agree, otherwise one map carrying
    // the wanted flag.
    QList<QVariant> expectedCalls;
    friend void PrintTo(const LoginSyncCase& c, std::ostream* os)
    {
        *os << "registered " << c.registered << " wanted " << c.wanted;
    }
};

class LoginSyncTest : public SettingsStateTest, public ::testing::WithParamInterface<LoginSyncCase> { };

TEST_P(LoginSyncTest, RegistersOrUnregistersOnlyWhenTheyDiffer)
{
    const LoginSyncCase& c = GetParam();
    loginItem.enabled = c.registered;
    seed([&](PreferencesStore& store) { store.setBool(QStringLiteral("start_on_login"), c.wanted); });

    const auto settings = loaded();

    // Loading queries exactly once whenever start_on_login is stored, whatever its value.
    EXPECT_EQ(loginItem.queries, 1);
    EXPECT_EQ(loginItem.setArguments, c.expectedCalls);
    // After loading, the registration always matches the stored switch.
    EXPECT_EQ(loginItem.enabled, c.wanted);
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

INSTANTIATE_TEST_SUITE_P(States, LoginSyncTest,
    ::testing::Values(LoginSyncCase { false, false, {} }, LoginSyncCase { true, true, {} },
        LoginSyncCase { false, true, { QVariantMap { { "setEnabledValue", true } } } },
        LoginSyncCase { true, false, { QVariantMap { { "setEnabledValue", false } } } }));

TEST_F(SettingsStateTest, TheStartOnLoginSwitchRegistersAndUnregistersAtOnce)
{
    const auto settings = loaded();
    // The setter calls the login item synchronously, so the new state is visible at once.
    settings->setStartOnLogin(true);
    EXPECT_TRUE(loginItem.enabled);
    EXPECT_TRUE(settings->startOnLogin());
    settings->setStartOnLogin(false);
    EXPECT_FALSE(loginItem.enabled);

    // A failing login item still stores the switch; the failure is only logged.
    loginItem.setReply = ChannelReply::error(channels::launchAtStartupFailed, QStringLiteral("read-only"));
    settings->setStartOnLogin(true);
    EXPECT_TRUE(settings->startOnLogin());
    // The fake kept its previous state because setReply skips the update.
    EXPECT_FALSE(loginItem.enabled);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error syncing launch at startup: ")).size(), 1);
}

TEST_F(SettingsStateTest, LoginItemFailuresAreLoggedAndLoadingFinishes)
{
    seed([](PreferencesStore& store) { store.setBool(QStringLiteral("start_on_login"), true); });

    // start_on_login is true and the item is off, so loading makes a set call, and that call
    // fails.
    loginItem.setReply = ChannelReply::error(channels::launchAtStartupFailed,
        QStringLiteral("Failed to enable launch at startup: read-only file system"));
    // The switch still loads as true, and the load still notifies.
    EXPECT_TRUE(loaded()->startOnLogin());
    EXPECT_EQ(notifications, 1);

    // On the next load the query itself fails. No set call follows, since one would add a fourth
    // log line.
    loginItem.queryReply = ChannelReply::notImplemented();
    loaded();

    // A non-boolean answer is also an error, and the message names the type that came back.
    loginItem.queryReply = ChannelReply::success(QStringLiteral("yes"));
    loaded();

    // The message forms: code and text for an error reply, method and channel for notImplemented,
    // and method and actual type for a wrongly typed answer.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error syncing launch at startup: ")),
        QStringList({ "Error syncing launch at startup: LAUNCH_AT_STARTUP_FAILED: Failed to enable launch at "
                      "startup: read-only file system",
            "Error syncing launch at startup: launchAtStartupIsEnabled is not implemented on "
            "com.pennoxa/launch_at_startup",
            "Error syncing launch at startup: launchAtStartupIsEnabled answered QString instead of a "
            "boolean" }))
        << log.text();
    // Each of the three loads notifies once despite its sync error.
    EXPECT_EQ(notifications, 3);
}

// ---------------------------------------------------------------------------------------------

struct DarkCase {
    AppThemeMode mode;
    bool platformDark;
    bool expected;
};

TEST_F(SettingsStateTest, DarkModeFollowsTheThemeModeAndForSystemThePlatform)
{
    const DarkCase cases[] = {
        { AppThemeMode::light, true, false },
        { AppThemeMode::dark, false, true },
        { AppThemeMode::system, true, true },
        { AppThemeMode::system, false, false },
    };
    // One instance serves all rows; setAppearanceSource replaces the platform query before each
    // theme change.
    const auto settings = makeSettings();
    for (const DarkCase& c : cases) {
        // The source lambda refers to the row, which lives in the array for the whole test.
        settings->setAppearanceSource([&c] { return c.platformDark; });
        settings->setThemeMode(c.mode);
        // The platform answer matters only in system mode.
        EXPECT_EQ(settings->isDarkModeActive(), c.expected)
            << appThemeModeName(c.mode).toStdString() << " platform dark " << c.platformDark;
    }
}

} // namespace

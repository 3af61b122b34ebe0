/*
 * Tests for HotkeyService, which reads shortcut bindings from SettingsState, parses each into a
 * key and modifiers, and registers them with a hotkey facility. When the facility reports a press,
 * the service runs the matching action handler. The fixture builds the service over
 * FakeHotkeyFacility, which keeps active registrations, a log of calls, a set of keys it refuses
 * and a press method; each handler records the action it runs. Tests call useShortcuts to replace
 * the settings' bindings and hand them to the service, then registerHotkeys. They then check what
 * reached the facility, what was reported per action and what went to the Qt debug log.
 */
#include "models/SettingsState.h"
#include "services/HotkeyService.h"
#include "support/FakeHotkeyFacility.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

using M = KeyModifier;
using K = PhysicalKey;
using Shortcuts = QList<QPair<QString, QString>>;

// Collects the debug log while alive.
class LogLines {
public:
    // Clears lines left by any earlier instance, then routes every Qt message into the list,
    // keeping the earlier handler to restore on destruction.
    LogLines()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { lines() << message; });
    }
    ~LogLines() { qInstallMessageHandler(previous_); }
    // The list is a function-local static because the handler is a capture-less lambda, which
    // converts to the plain function pointer qInstallMessageHandler takes and so cannot reach an
    // instance.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    QtMessageHandler previous_;
};

// Bindings on top of an otherwise empty built-in list; registration follows the built-in order.
Shortcuts defaultsPlus(const Shortcuts& extra = {})
{
    // Only magnifier, undo and redo have both a handler and a key: toggle_toolbar and
    // tool_freehand are empty, hold_to_interact is modifiers only and has no handler, and
    // toggle_browser_mode has neither.
    Shortcuts shortcuts {
        { "toggle_toolbar", "" },
        { "hold_to_interact", "Ctrl+Alt" },
        { "tool_freehand", "" },
        { "tool_magnifier", "m" },
        { "undo", "Ctrl+Z" },
        { "redo", "Ctrl+Shift+Z" },
        { "toggle_browser_mode", "" },
    };
    shortcuts.append(extra);
    return shortcuts;
}

class HotkeyServiceTest : public ::testing::Test {
protected:
    // facility_ and settings_ are declared before service_, so both exist when it is built;
    // called_ is touched only when a handler runs.
    HotkeyServiceTest()
        : service_(facility_, handlers())
    {
    }

    // Handlers exist for these seven actions only, so bindings for any other action are skipped
    // without an error; each handler appends its action name to called_.
    HotkeyService::ActionHandlers handlers()
    {
        HotkeyService::ActionHandlers table;
        for (const char* action :
            { "toggle_toolbar", "tool_freehand", "tool_magnifier", "undo", "redo", "clear", "color_1" }) {
            const QString name = QString::fromLatin1(action);
            table.insert(name, [this, name] { called_ << name; });
        }
        return table;
    }

    // Every binding the settings already hold is cleared first so only the given ones remain; the
    // service picks up edits at its next registerHotkeys.
    void useShortcuts(const Shortcuts& shortcuts)
    {
        const QList<ShortcutConfig> existing = settings_.shortcuts();
        for (const ShortcutConfig& shortcut : existing) {
            settings_.clearShortcut(shortcut.action);
        }
        for (const auto& [action, keyCombo] : shortcuts) {
            settings_.setShortcut(action, keyCombo);
        }
        service_.setSettings(&settings_);
    }

    QList<QPair<K, QList<M>>> registeredCombos() const
    {
        QList<QPair<K, QList<M>>> combos;
        for (const HotkeyRegistration& registration : service_.registeredHotKeys()) {
            combos.append({ registration.key, registration.modifiers });
        }
        return combos;
    }

    FakeHotkeyFacility facility_;
    // Never loaded, so nothing is written anywhere.
    SettingsState settings_;
    HotkeyService service_;
    QStringList called_;
};

TEST_F(HotkeyServiceTest, DefaultsRegisterMagnifierUndoAndRedoInListOrder)
{
    useShortcuts(defaultsPlus());
    service_.registerHotkeys();
    EXPECT_EQ(registeredCombos(),
        (QList<QPair<K, QList<M>>> {
            { K::m, {} }, { K::z, { M::control } }, { K::z, { M::control, M::shift } } }));
    // Every registration reached the facility, in the same order, with a fresh random identifier.
    ASSERT_EQ(facility_.active.size(), 3u);
    QSet<QString> ids;
    for (int i = 0; i < 3; ++i) {
        const QString id = service_.registeredHotKeys().at(i).identifier;
        EXPECT_EQ(facility_.active.at(i).registration.identifier, id);
        // Each identifier parses as a random (version 4) UUID, and the set below confirms the
        // three differ.
        EXPECT_EQ(QUuid::fromString(id).version(), QUuid::Random) << id.toStdString();
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 3);
}

TEST_F(HotkeyServiceTest, UnusableShortcutsAreReportedForTheirRowsAndNotLogged)
{
    LogLines log;
    useShortcuts({
        { "toggle_browser_mode", "Ctrl+B" }, // no handler
        { "hold_to_interact", "Ctrl+Alt" }, // no handler, modifiers only
        { "tool_freehand", "Cmd+Semicolon" }, // unknown key
        { "clear", "Cmd+Z+Q1" }, // last key unknown
        { "toggle_toolbar", "Ctrl+Alt" }, // modifiers only
        { "color_1", "F13" }, { "undo", "" },
        { "toggle_whiteboard", "cmd + shift + w" }, // no handler in this table either
    });
    service_.registerHotkeys();
    // No binding gives a usable registration, so the facility is never called.
    EXPECT_TRUE(service_.registeredHotKeys().isEmpty());
    EXPECT_TRUE(facility_.log.isEmpty());
    EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join('\n').toStdString();
    // Each one an action would use is reported; those of actions without a handler are not.
    const auto& errors = service_.registrationErrors();
    // undo is bound to an empty string, which counts as unbound and is not reported, while F13
    // lies outside the known function keys.
    EXPECT_EQ(QSet<QString>(errors.keyBegin(), errors.keyEnd()),
        (QSet<QString> { "tool_freehand", "clear", "toggle_toolbar", "color_1" }));
    EXPECT_EQ(errors.value("tool_freehand"),
        QStringLiteral("\"Cmd+Semicolon\" is not a combination of modifiers and one known key"));
}

TEST_F(HotkeyServiceTest, RefusedShortcutIsLoggedAndTheRestStillRegister)
{
    LogLines log;
    // The fake refuses every registration on Z, which takes out both undo and redo.
    facility_.refusedKeys.insert(static_cast<int>(K::z));
    useShortcuts(defaultsPlus({ { "clear", "Ctrl+Delete" } }));
    service_.registerHotkeys();

    // Ctrl+Delete registers as forwardDelete after m, keeping list order.
    EXPECT_EQ(registeredCombos(),
        (QList<QPair<K, QList<M>>> { { K::m, {} }, { K::forwardDelete, { M::control } } }));
    // One line per refused action, with the facility's own reason appended.
    EXPECT_EQ(LogLines::lines(),
        (QStringList { "Failed to register shortcut for undo: refused by the fake",
            "Failed to register shortcut for redo: refused by the fake" }));
}

TEST_F(HotkeyServiceTest, PressingARegisteredCombinationRunsItsHandler)
{
    useShortcuts(defaultsPlus({ { "clear", "ctrl+alt+delete" }, { "color_1", "Super+1" } }));
    service_.registerHotkeys();

    // press reports whether a registration matched; Shift+Z matches nothing, so called_ holds only
    // the four matching presses, in press order.
    EXPECT_TRUE(facility_.press(K::z, { M::control, M::shift }));
    EXPECT_TRUE(facility_.press(K::m));
    EXPECT_TRUE(facility_.press(K::forwardDelete, { M::control, M::alt }));
    EXPECT_TRUE(facility_.press(K::digit1, { M::super }));
    EXPECT_FALSE(facility_.press(K::z, { M::shift }));
    EXPECT_EQ(called_, (QStringList { "redo", "tool_magnifier", "clear", "color_1" }));
}

TEST_F(HotkeyServiceTest, RegisteringAgainReplacesTheEarlierRegistrations)
{
    useShortcuts(defaultsPlus());
    service_.registerHotkeys();
    const auto first = service_.registeredHotKeys();

    // An edited shortcut takes effect on the next registration.
    useShortcuts({ { "undo", "Ctrl+U" } });
    service_.registerHotkeys();
    ASSERT_EQ(service_.registeredHotKeys().size(), 1);
    EXPECT_EQ(service_.registeredHotKeys().first().key, K::u);
    ASSERT_EQ(facility_.active.size(), 1u);
    // Every earlier identifier was unregistered at the facility before the single new registration
    // replaced them.
    for (const HotkeyRegistration& old : first) {
        EXPECT_TRUE(facility_.log.contains(QStringLiteral("unregister ") + old.identifier));
    }
    EXPECT_FALSE(facility_.press(K::z, { M::control }));
    EXPECT_TRUE(facility_.press(K::u, { M::control }));
    EXPECT_EQ(called_, QStringList { "undo" });
}

TEST_F(HotkeyServiceTest, UnregisterRemovesEverythingInOrderAndForgetsFailures)
{
    useShortcuts(defaultsPlus());
    service_.registerHotkeys();
    const auto registered = service_.registeredHotKeys();
    // One registration vanished behind the service's back: its removal fails and is ignored.
    facility_.active.erase(facility_.active.begin());
    facility_.log.clear();

    // Removal carries on past the failed one, so the log lists all three in registration order.
    service_.unregisterHotkeys();
    QStringList expected;
    for (const HotkeyRegistration& registration : registered) {
        expected << QStringLiteral("unregister ") + registration.identifier;
    }
    EXPECT_EQ(facility_.log, expected);
    EXPECT_TRUE(service_.registeredHotKeys().isEmpty());
    EXPECT_TRUE(facility_.active.empty());
}

TEST_F(HotkeyServiceTest, WithoutSettingsNothingIsRegistered)
{
    useShortcuts(defaultsPlus());
    service_.registerHotkeys();
    service_.setSettings(nullptr);
    // Without settings, registering drops what the earlier call registered and adds nothing.
    service_.registerHotkeys();
    EXPECT_TRUE(service_.registeredHotKeys().isEmpty());
    EXPECT_TRUE(facility_.active.empty());
}

} // namespace

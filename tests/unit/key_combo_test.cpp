/*
 * Tests for the key-combination helpers. parseKeyCombo reads text such as "Cmd+Shift+Z" into a
 * PhysicalKey and a list of modifiers. stringToKey and keyName map between key names and keys,
 * formatKeyCombo writes modifiers in a fixed order followed by a key, and keyLabel names Qt key
 * codes the same way. Table-driven parameterised tests cover parsing and key names, and further
 * checks confirm that names and formatted combinations read back as what produced them.
 */
#include "services/KeyCombo.h"

#include <gtest/gtest.h>

#include <optional>

using namespace pennoxa;

namespace {

using M = KeyModifier;
using K = PhysicalKey;

// expected is empty when the text must fail to parse.
struct ParseCase {
    const char* text;
    std::optional<ParsedKeyCombo> expected;
};

// gtest finds this through argument-dependent lookup and prints a failing case as its raw text.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseKeyComboTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseKeyComboTest, ReadsTheCombination)
{
    const ParseCase& c = GetParam();
    const auto parsed = parseKeyCombo(QString::fromUtf8(c.text));
    // Success and failure must agree first; key and modifiers are compared only when both parsed.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value());
    if (parsed) {
        EXPECT_EQ(parsed->key, c.expected->key);
        // Modifiers are compared as an ordered list, so text order and duplicates both count.
        EXPECT_EQ(parsed->modifiers, c.expected->modifiers);
    }
}

// Function keys parse only from F1 to F12, so F0, F13 and the zero-padded F01 fail, and a
// non-ASCII letter such as Ä names no key.
INSTANTIATE_TEST_SUITE_P(Table, ParseKeyComboTest,
    ::testing::Values(
        // Case and blanks around the separators do not matter.
        ParseCase { "Cmd+Shift+Z", ParsedKeyCombo { K::z, { M::super, M::shift } } },
        ParseCase { "cmd + shift + z", ParsedKeyCombo { K::z, { M::super, M::shift } } },
        ParseCase { "CMD+SHIFT+Z", ParsedKeyCombo { K::z, { M::super, M::shift } } },
        // Every synonym of each modifier, in any position, duplicates kept.
        ParseCase { "Command+Meta+Super+x", ParsedKeyCombo { K::x, { M::super, M::super, M::super } } },
        ParseCase { "Control+Ctrl+1", ParsedKeyCombo { K::digit1, { M::control, M::control } } },
        ParseCase { "Opt+Option+Alt+F5", ParsedKeyCombo { K::f5, { M::alt, M::alt, M::alt } } },
        ParseCase { "Z+Shift", ParsedKeyCombo { K::z, { M::shift } } },
        ParseCase { "Ctrl+Alt+Delete", ParsedKeyCombo { K::forwardDelete, { M::control, M::alt } } },
        // Modifiers alone, an unknown key name, or nothing after the last "+" register nothing.
        ParseCase { "Cmd+Opt", std::nullopt }, ParseCase { "Ctrl+Alt", std::nullopt },
        ParseCase { "Cmd+Semicolon", std::nullopt }, ParseCase { "Ctrl+", std::nullopt },
        ParseCase { "", std::nullopt }, ParseCase { "   ", std::nullopt },
        // The last key token wins, also when it is unknown.
        ParseCase { "Cmd+Q+Z", ParsedKeyCombo { K::z, { M::super } } },
        ParseCase { "Cmd+Z+Q1", std::nullopt },
        // Single keys bind by position, letters in either case.
        ParseCase { "a", ParsedKeyCombo { K::a, {} } }, ParseCase { "A", ParsedKeyCombo { K::a, {} } },
        ParseCase { "m", ParsedKeyCombo { K::m, {} } }, ParseCase { "F12", ParsedKeyCombo { K::f12, {} } },
        ParseCase { "f1", ParsedKeyCombo { K::f1, {} } }, ParseCase { "F13", std::nullopt },
        ParseCase { "F0", std::nullopt }, ParseCase { "F01", std::nullopt },
        ParseCase { "0", ParsedKeyCombo { K::digit0, {} } },
        ParseCase { "9", ParsedKeyCombo { K::digit9, {} } }, ParseCase { "Ä", std::nullopt }));

struct NameCase {
    const char* name;
    std::optional<PhysicalKey> key;
};

void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << '"' << c.name << '"';
}

class StringToKeyTest : public ::testing::TestWithParam<NameCase> { };

// Names match whatever their case, and punctuation keys accept both the symbol and a word; "del",
// the semicolon and CapsLock name no key.
TEST_P(StringToKeyTest, NamesThePhysicalKey)
{
    EXPECT_EQ(stringToKey(QString::fromUtf8(GetParam().name)), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Table, StringToKeyTest,
    ::testing::Values(NameCase { "esc", K::escape }, NameCase { "Escape", K::escape },
        NameCase { "enter", K::enter }, NameCase { "RETURN", K::enter }, NameCase { "tab", K::tab },
        NameCase { "space", K::space }, NameCase { "backspace", K::backspace },
        NameCase { "delete", K::forwardDelete }, NameCase { "up", K::up }, NameCase { "down", K::down },
        NameCase { "left", K::left }, NameCase { "right", K::right }, NameCase { "[", K::bracketLeft },
        NameCase { "bracketleft", K::bracketLeft }, NameCase { "]", K::bracketRight },
        NameCase { "BracketRight", K::bracketRight }, NameCase { "-", K::minus },
        NameCase { "minus", K::minus }, NameCase { "=", K::equal }, NameCase { "equal", K::equal },
        NameCase { ",", K::comma }, NameCase { "comma", K::comma }, NameCase { ".", K::period },
        NameCase { "period", K::period }, NameCase { "/", K::slash }, NameCase { "slash", K::slash },
        NameCase { "\\", K::backslash }, NameCase { "backslash", K::backslash }, NameCase { "F10", K::f10 },
        NameCase { "del", std::nullopt }, NameCase { ";", std::nullopt },
        NameCase { "CapsLock", std::nullopt }, NameCase { "AB", std::nullopt }));

TEST(KeyNameTest, EveryKeyReadsBackAsItself)
{
    // The loop walks the enum from a to f12 as integers, so it relies on those values being
    // contiguous; each must have a non-empty name that maps back to it.
    for (int i = static_cast<int>(K::a); i <= static_cast<int>(K::f12); ++i) {
        const auto key = static_cast<PhysicalKey>(i);
        const QString name = keyName(key);
        ASSERT_FALSE(name.isEmpty()) << i;
        EXPECT_EQ(stringToKey(name), key) << name.toStdString();
    }
}

TEST(FormatKeyComboTest, WritesModifiersInFixedOrderThenTheKey)
{
    // Modifiers come out as Super, Ctrl, Alt, Shift whatever the input order, a repeated modifier
    // appears once, and the key is upper-cased, so "z" becomes Z and Esc becomes ESC.
    EXPECT_EQ(formatKeyCombo({ M::shift, M::super }, QStringLiteral("z")), QStringLiteral("Super+Shift+Z"));
    EXPECT_EQ(formatKeyCombo({ M::alt, M::control, M::alt }), QStringLiteral("Ctrl+Alt"));
    EXPECT_EQ(formatKeyCombo({ M::shift, M::alt, M::control, M::super }, QStringLiteral("Esc")),
        QStringLiteral("Super+Ctrl+Alt+Shift+ESC"));
    EXPECT_EQ(formatKeyCombo({}, QStringLiteral("F5")), QStringLiteral("F5"));
    // Modifiers alone still format, but with neither modifiers nor a key the result is empty.
    EXPECT_EQ(formatKeyCombo({}), QString());

    // What is written is read back as the same combination.
    const auto parsed = parseKeyCombo(formatKeyCombo({ M::alt, M::super }, keyName(K::bracketLeft)));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->key, K::bracketLeft);
    // Alt and Super format as "Super+Alt+[", so the parsed modifiers follow the written order,
    // super before alt, not the order passed in.
    EXPECT_EQ(parsed->modifiers, (QList<KeyModifier> { M::super, M::alt }));
}

TEST(KeyLabelTest, LabelsQtKeysAsCombinationsNameThem)
{
    // Return and Enter share ENTER, and pure modifier keys get an empty label.
    const std::pair<int, const char*> cases[] = {
        { Qt::Key_Escape, "ESC" },
        { Qt::Key_Return, "ENTER" },
        { Qt::Key_Enter, "ENTER" },
        { Qt::Key_Tab, "TAB" },
        { Qt::Key_Space, "SPACE" },
        { Qt::Key_Backspace, "BACKSPACE" },
        { Qt::Key_Delete, "DELETE" },
        { Qt::Key_Up, "UP" },
        { Qt::Key_Right, "RIGHT" },
        { Qt::Key_M, "M" },
        { Qt::Key_5, "5" },
        { Qt::Key_F5, "F5" },
        { Qt::Key_BracketLeft, "[" },
        { Qt::Key_Minus, "-" },
        { Qt::Key_Control, "" },
        { Qt::Key_Alt, "" },
        { Qt::Key_Shift, "" },
        { Qt::Key_Meta, "" },
        { Qt::Key_Super_L, "" },
    };
    for (const auto& [key, label] : cases) {
        EXPECT_EQ(keyLabel(key), QString::fromUtf8(label)) << label;
    }
}

} // namespace

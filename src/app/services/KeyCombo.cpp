/*
 * Converts between key-combination text and PhysicalKey plus KeyModifier values. Parsing splits on
 * "+" and sorts each trimmed upper-case token into a modifier or a key. A key token is resolved by
 * letter or digit arithmetic, then the F1 to F12 rule, then the namedKeys table. Writing goes the
 * other way: keyName gives a computed letter, digit or function name or the first table name,
 * formatKeyCombo puts modifiers in a fixed order, and keyLabel maps Qt key codes to the same
 * upper-case names. The arithmetic assumes PhysicalKey numbers a to z, digit0 to digit9 and f1 to
 * f12 consecutively.
 */
#include "services/KeyCombo.h"

#include <QKeySequence>

#include <array>

namespace pennoxa {

namespace {

// One spelling of a key; several entries can map to the same key, and both lookups search
// namedKeys in order.
struct NamedKey {
    const char* name;
    PhysicalKey key;
};

// Every key but the letters, digits and function keys; the first name of a key is the one
// written back.
constexpr std::array<NamedKey, 28> namedKeys { {
    { "ESC", PhysicalKey::escape },
    { "ESCAPE", PhysicalKey::escape },
    { "ENTER", PhysicalKey::enter },
    { "RETURN", PhysicalKey::enter },
    { "TAB", PhysicalKey::tab },
    { "SPACE", PhysicalKey::space },
    { "BACKSPACE", PhysicalKey::backspace },
    { "DELETE", PhysicalKey::forwardDelete },
    { "UP", PhysicalKey::up },
    { "DOWN", PhysicalKey::down },
    { "LEFT", PhysicalKey::left },
    { "RIGHT", PhysicalKey::right },
    { "[", PhysicalKey::bracketLeft },
    { "BRACKETLEFT", PhysicalKey::bracketLeft },
    { "]", PhysicalKey::bracketRight },
    { "BRACKETRIGHT", PhysicalKey::bracketRight },
    { "-", PhysicalKey::minus },
    { "MINUS", PhysicalKey::minus },
    { "=", PhysicalKey::equal },
    { "EQUAL", PhysicalKey::equal },
    { ",", PhysicalKey::comma },
    { "COMMA", PhysicalKey::comma },
    { ".", PhysicalKey::period },
    { "PERIOD", PhysicalKey::period },
    { "/", PhysicalKey::slash },
    { "SLASH", PhysicalKey::slash },
    { "\\", PhysicalKey::backslash },
    { "BACKSLASH", PhysicalKey::backslash },
} };

// Steps from the first member of a consecutive run; for example, offsetKey(a, 2) is c when a to z
// are numbered in order.
PhysicalKey offsetKey(PhysicalKey first, int offset)
{
    return static_cast<PhysicalKey>(static_cast<int>(first) + offset);
}

int offsetOf(PhysicalKey key, PhysicalKey first)
{
    return static_cast<int>(key) - static_cast<int>(first);
}

bool inRange(PhysicalKey key, PhysicalKey first, PhysicalKey last)
{
    // Inclusive at both ends: the offset from first must be at least 0 and the offset from last at
    // most 0.
    return offsetOf(key, first) >= 0 && offsetOf(key, last) <= 0;
}

std::optional<PhysicalKey> functionKey(const QString& upper)
{
    // "F1" to "F12"; "F0", "F01" and "F13" are not key names.
    if (upper.size() < 2 || upper.size() > 3 || upper.at(0) != QLatin1Char('F')
        || upper.at(1) == QLatin1Char('0')) {
        return std::nullopt;
    }
    bool ok = false;
    const int number = upper.mid(1).toInt(&ok);
    // This catches what the shape check lets through, such as "F13" to "F99" or a non-digit like
    // "FX".
    if (!ok || number < 1 || number > 12) {
        return std::nullopt;
    }
    // F1 is offset 0; for example, "F12" gives f1 plus 11.
    return offsetKey(PhysicalKey::f1, number - 1);
}

} // namespace

std::optional<PhysicalKey> stringToKey(const QString& name)
{
    // Upper case so that "a", "esc" and "Esc" match the upper-case names.
    const QString upper = name.toUpper();
    // Single characters are tried as a letter or digit first; others such as "[" fall through to
    // the table.
    if (upper.size() == 1) {
        const char16_t c = upper.at(0).unicode();
        if (c >= u'A' && c <= u'Z') {
            return offsetKey(PhysicalKey::a, c - u'A');
        }
        if (c >= u'0' && c <= u'9') {
            return offsetKey(PhysicalKey::digit0, c - u'0');
        }
    }
    if (const auto key = functionKey(upper)) {
        return key;
    }
    for (const NamedKey& entry : namedKeys) {
        if (upper == QLatin1String(entry.name)) {
            return entry.key;
        }
    }
    return std::nullopt;
}

std::optional<KeyModifier> modifierFromToken(const QString& upperToken)
{
    if (upperToken == QLatin1String("CMD") || upperToken == QLatin1String("COMMAND")
        || upperToken == QLatin1String("META") || upperToken == QLatin1String("SUPER")) {
        return KeyModifier::super;
    }
    if (upperToken == QLatin1String("CTRL") || upperToken == QLatin1String("CONTROL")) {
        return KeyModifier::control;
    }
    if (upperToken == QLatin1String("OPT") || upperToken == QLatin1String("OPTION")
        || upperToken == QLatin1String("ALT")) {
        return KeyModifier::alt;
    }
    if (upperToken == QLatin1String("SHIFT")) {
        return KeyModifier::shift;
    }
    return std::nullopt;
}

std::optional<ParsedKeyCombo> parseKeyCombo(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QList<KeyModifier> modifiers;
    std::optional<PhysicalKey> key;
    // An empty part, as in "Ctrl++", trims to an empty token, which is no modifier, so it replaces
    // the key with nothing and the whole text fails.
    for (const QString& part : text.split(QLatin1Char('+'))) {
        const QString token = part.trimmed().toUpper();
        if (const auto modifier = modifierFromToken(token)) {
            // Duplicates such as "Ctrl+Ctrl+A" are appended twice; nothing here removes them.
            modifiers.append(*modifier);
        } else {
            // A later key token replaces an earlier one, even when it names no key.
            key = stringToKey(token);
        }
    }
    if (!key) {
        return std::nullopt;
    }
    // Example: "ctrl + shift + z" gives key z with modifiers control then shift.
    return ParsedKeyCombo { *key, modifiers };
}

QString keyName(PhysicalKey key)
{
    if (inRange(key, PhysicalKey::a, PhysicalKey::z)) {
        // Example: key c is offset 2 from a, so 'A' + 2 gives "C".
        return QString(QChar(u'A' + offsetOf(key, PhysicalKey::a)));
    }
    if (inRange(key, PhysicalKey::digit0, PhysicalKey::digit9)) {
        return QString(QChar(u'0' + offsetOf(key, PhysicalKey::digit0)));
    }
    if (inRange(key, PhysicalKey::f1, PhysicalKey::f12)) {
        return QStringLiteral("F%1").arg(offsetOf(key, PhysicalKey::f1) + 1);
    }
    // The first matching entry wins, so escape is written as "ESC" and enter as "ENTER", both of
    // which stringToKey reads back.
    for (const NamedKey& entry : namedKeys) {
        if (entry.key == key) {
            return QLatin1String(entry.name);
        }
    }
    // A key outside every range and the table gets an empty name, and formatKeyCombo then leaves
    // the key out.
    return {};
}

QString formatKeyCombo(const QList<KeyModifier>& modifiers, const QString& keyName)
{
    // The output order is fixed whatever the input order; for example, modifiers shift, control,
    // control produce "Ctrl+Shift".
    static constexpr std::array<std::pair<KeyModifier, const char*>, 4> order { {
        { KeyModifier::super, "Super" },
        { KeyModifier::control, "Ctrl" },
        { KeyModifier::alt, "Alt" },
        { KeyModifier::shift, "Shift" },
    } };
    QStringList parts;
    for (const auto& [modifier, word] : order) {
        if (modifiers.contains(modifier)) {
            parts.append(QLatin1String(word));
        }
    }
    // An empty name yields modifiers only, such as "Ctrl+Alt", which parseKeyCombo would reject.
    if (!keyName.isEmpty()) {
        parts.append(keyName.toUpper());
    }
    return parts.join(QLatin1Char('+'));
}

QString keyLabel(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
        // A modifier key on its own gives no key name.
        return {};
    case Qt::Key_Escape:
        return QStringLiteral("ESC");
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Both the main Return key and the keypad Enter map to "ENTER", a name stringToKey knows.
        return QStringLiteral("ENTER");
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt reports Shift+Tab as Backtab, so it is labelled as the Tab key.
        return QStringLiteral("TAB");
    case Qt::Key_Space:
        return QStringLiteral("SPACE");
    case Qt::Key_Backspace:
        return QStringLiteral("BACKSPACE");
    case Qt::Key_Delete:
        return QStringLiteral("DELETE");
    case Qt::Key_Up:
        return QStringLiteral("UP");
    case Qt::Key_Down:
        return QStringLiteral("DOWN");
    case Qt::Key_Left:
        return QStringLiteral("LEFT");
    case Qt::Key_Right:
        return QStringLiteral("RIGHT");
    default:
        // Other keys take Qt's portable name in upper case, for example "PGUP"; such names need
        // not be ones stringToKey accepts.
        return QKeySequence(qtKey).toString(QKeySequence::PortableText).toUpper();
    }
}

} // namespace pennoxa

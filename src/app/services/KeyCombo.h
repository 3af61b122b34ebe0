#pragma once

#include "platform/PhysicalKey.h"

#include <QList>
#include <QString>

#include <optional>

namespace pennoxa {

// A key-combination text such as "Ctrl+Shift+Z" once read: one physical key and the modifier
// tokens in the order written, duplicates kept.
struct ParsedKeyCombo {
    PhysicalKey key;
    QList<KeyModifier> modifiers;

    bool operator==(const ParsedKeyCombo& other) const = default;
};

// Tokens are separated by "+", trimmed and compared in upper case; the last key token wins, and a
// text whose last key token is unknown, or that holds modifiers only, gives nothing.
std::optional<ParsedKeyCombo> parseKeyCombo(const QString& text);

// "A", "f12", "Esc", "[" ... compared in upper case; unknown names give nothing.
std::optional<PhysicalKey> stringToKey(const QString& name);

// The modifier an upper-case token stands for: "CMD", "COMMAND", "META" and "SUPER" are Super,
// "CTRL" and "CONTROL" Control, "OPT", "OPTION" and "ALT" Alt, "SHIFT" Shift.
std::optional<KeyModifier> modifierFromToken(const QString& upperToken);

// The name the parser reads back as this key ("A", "0", "ESC", "DELETE", "[", "F12").
QString keyName(PhysicalKey key);

// The text the shortcut recorder writes: the modifiers in the order "Super", "Ctrl", "Alt", "Shift"
// (each once), then the key name in upper case unless it is empty, joined with "+".
QString formatKeyCombo(const QList<KeyModifier>& modifiers, const QString& keyName = {});

// The upper-case label of a Qt key as combination texts use it: "ESC", "ENTER", "SPACE", "UP",
// "A", "F5", "PGUP"; empty for the modifier keys themselves and for keys Qt has no name for.
QString keyLabel(int qtKey);

} // namespace pennoxa

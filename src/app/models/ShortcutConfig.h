#pragma once

#include "models/Json.h"

#include <QList>
#include <QString>

namespace pennoxa {

// One configurable shortcut; an empty keyCombo means the action has none.
struct ShortcutConfig {
    QString action;
    QString displayName;
    QString keyCombo;

    void toJson(JsonWriter& writer) const;
    // "action" and "keyCombo" must be strings; "displayName" is empty unless it is a string, since
    // the built-in labels are the ones that apply.
    static ShortcutConfig fromJson(const rapidjson::Value& value);
};

// The 28 shortcuts in the order the Shortcuts tab lists them, with the Linux default combinations;
// new objects on every call.
QList<ShortcutConfig> builtInShortcuts();

} // namespace pennoxa

/*
 * Writes a shortcut as a JSON object with "action", "displayName" and "keyCombo" strings, and
 * reads one back. Reading requires "action" and "keyCombo" but takes "displayName" only when it is
 * a string. builtInShortcuts builds the default list from ASCII literals, and most entries in it
 * have no key combination.
 */
#include "models/ShortcutConfig.h"

namespace pennoxa {

void ShortcutConfig::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("action");
    json::writeString(writer, action);
    writer.Key("displayName");
    json::writeString(writer, displayName);
    writer.Key("keyCombo");
    json::writeString(writer, keyCombo);
    writer.EndObject();
}

ShortcutConfig ShortcutConfig::fromJson(const rapidjson::Value& value)
{
    // A "displayName" that is missing or not a string is not an error. The field then stays empty
    // and is never passed to readString.
    json::requireObject(value, "shortcut entry");
    ShortcutConfig config;
    config.action = json::readString(value, "action");
    config.keyCombo = json::readString(value, "keyCombo");
    const auto displayName = value.FindMember("displayName");
    if (displayName != value.MemberEnd() && displayName->value.IsString()) {
        config.displayName = json::readString(value, "displayName");
    }
    return config;
}

QList<ShortcutConfig> builtInShortcuts()
{
    // keyCombo defaults to an empty string, so an entry given two arguments has no combination.
    // fromLatin1 fits these literals because every one is plain ASCII.
    const auto entry = [](const char* action, const char* displayName, const char* keyCombo = "") {
        return ShortcutConfig { QString::fromLatin1(action), QString::fromLatin1(displayName),
            QString::fromLatin1(keyCombo) };
    };
    // Callers receive the entries in this order. Only hold_to_interact, tool_magnifier, undo and
    // redo come with a combination.
    return {
        entry("toggle_toolbar", "Collapse Toolbar"),
        entry("hold_to_interact", "Hold to interact", "Ctrl+Alt"),
        entry("tool_cursor", "Cursor"),
        entry("tool_freehand", "Freehand"),
        entry("tool_highlighter", "Highlighter"),
        entry("tool_text", "Text"),
        entry("tool_line", "Line"),
        entry("tool_rectangle", "Rectangle"),
        entry("tool_circle", "Circle"),
        entry("tool_ellipse", "Ellipse"),
        entry("tool_arrow", "Arrow"),
        entry("tool_eraser", "Eraser"),
        entry("toggle_whiteboard", "Whiteboard"),
        entry("tool_laser", "Laser Pointer"),
        entry("tool_blur", "Blur"),
        entry("tool_magnifier", "Magnifier", "m"),
        entry("undo", "Undo", "Ctrl+Z"),
        entry("redo", "Redo", "Ctrl+Shift+Z"),
        entry("clear", "Clear All"),
        entry("toggle_browser_mode", "Toggle Browser Mode"),
        entry("screenshot_full", "Full Screenshot"),
        entry("screenshot_region", "Region Screenshot"),
        entry("stroke_decrease", "Decrease Stroke Width"),
        entry("stroke_increase", "Increase Stroke Width"),
        entry("color_1", "Quick Color 1"),
        entry("color_2", "Quick Color 2"),
        entry("color_3", "Quick Color 3"),
        entry("color_4", "Quick Color 4"),
        // Registered whatever the scope: starts drawing from any application.
        entry("toggle_drawing", "Toggle Drawing"),
    };
}

} // namespace pennoxa

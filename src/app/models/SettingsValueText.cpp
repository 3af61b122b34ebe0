/*
 * Converts settings between their in-memory lists and maps and the JSON text they are stored as.
 * Every reader parses with json::parse and throws JsonError when the top-level value is the wrong
 * kind. Each writer builds its text through jsonText, and list writers go through jsonArray.
 * readToolOrder and readShortcutKeys merge stored values into lists the caller supplies, so
 * entries the text lacks keep their current values.
 */
#include "models/SettingsValueText.h"

#include "models/Json.h"

#include <algorithm>
#include <string>

namespace pennoxa::settingsText {

namespace {

rapidjson::Document parseText(const QString& text)
{
    return json::parse(text.toUtf8());
}

// Runs writeBody on a writer over a fresh buffer and returns the buffer as UTF-8 text; every
// writer below goes through it.
template <typename WriteBody> QString jsonText(WriteBody writeBody)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writeBody(writer);
    return QString::fromUtf8(json::toByteArray(buffer));
}

// Each entry type must provide toJson(JsonWriter&); an empty list gives an empty JSON array.
template <typename T> QString jsonArray(const QList<T>& entries)
{
    return jsonText([&entries](JsonWriter& writer) {
        writer.StartArray();
        for (const auto& entry : entries) {
            entry.toJson(writer);
        }
        writer.EndArray();
    });
}

} // namespace

QList<ToolConfig> readToolOrder(const QString& text, const QList<ToolConfig>& current)
{
    const rapidjson::Document document = parseText(text);
    if (!document.IsArray()) {
        throw JsonError("the tool order is not a JSON array");
    }
    // A copy of current, so tools absent from the text keep their switch; stored tools not found
    // here are skipped below.
    QList<ToolConfig> configs = current;
    QList<ToolbarEntry> storedOrder;
    for (const auto& element : document.GetArray()) {
        ToolConfig stored;
        try {
            stored = ToolConfig::fromJson(element);
        } catch (const JsonError&) {
            continue; // an entry another version wrote; the rest still apply
        }
        const auto entry = std::find_if(configs.begin(), configs.end(),
            [&stored](const ToolConfig& config) { return config.tool == stored.tool; });
        if (entry == configs.end()) {
            continue;
        }
        entry->enabled = stored.enabled;
        storedOrder.append(stored.tool);
    }

    QList<ToolConfig> ordered;
    // Appends a tool at most once: a tool already in ordered is ignored, so a duplicate in the
    // stored text keeps its first position, and a tool not in configs is never added.
    const auto take = [&configs, &ordered](ToolbarEntry tool) {
        const auto isTool = [tool](const ToolConfig& config) { return config.tool == tool; };
        if (std::any_of(ordered.cbegin(), ordered.cend(), isTool)) {
            return;
        }
        const auto entry = std::find_if(configs.cbegin(), configs.cend(), isTool);
        if (entry != configs.cend()) {
            ordered.append(*entry);
        }
    };
    for (const ToolbarEntry tool : storedOrder) {
        take(tool);
    }
    // Entries a newer version added come last, in their built-in order.
    for (const ToolConfig& builtIn : builtInToolConfigs()) {
        take(builtIn.tool);
    }
    return ordered;
}

QList<QRgb> readQuickColors(const QString& text, int limit)
{
    const rapidjson::Document document = parseText(text);
    if (!document.IsArray()) {
        throw JsonError("the quick colors are not a JSON array");
    }
    QList<QRgb> colors;
    // Stored colours beyond limit are never read: with 12 stored and a limit of 8, only the first
    // 8 are checked and returned.
    const auto count
        = std::min<rapidjson::SizeType>(document.Size(), static_cast<rapidjson::SizeType>(limit));
    for (rapidjson::SizeType i = 0; i < count; ++i) {
        const auto& element = document[i];
        // One colour that is not an unsigned integer within 32 bits rejects the whole list, unlike
        // tool entries, which are skipped one by one.
        if (!element.IsUint64() || element.GetUint64() > 0xFFFFFFFFULL) {
            throw JsonError("quick color " + std::to_string(i) + " is not a 32-bit ARGB integer");
        }
        colors.append(static_cast<QRgb>(element.GetUint64()));
    }
    return colors;
}

void readShortcutKeys(const QString& text, QList<ShortcutConfig>& shortcuts)
{
    const rapidjson::Document document = parseText(text);
    if (!document.IsArray()) {
        throw JsonError("the shortcuts are not a JSON array");
    }
    for (const auto& element : document.GetArray()) {
        ShortcutConfig stored;
        try {
            stored = ShortcutConfig::fromJson(element);
        } catch (const JsonError&) {
            continue; // without both an action and a key combination there is nothing to apply
        }
        // Only the combination is taken: the labels are always the built-in ones.
        for (ShortcutConfig& shortcut : shortcuts) {
            if (shortcut.action == stored.action) {
                shortcut.keyCombo = stored.keyCombo;
            }
        }
    }
}

QMap<QString, double> readStrokeWidths(const QString& text)
{
    const rapidjson::Document document = parseText(text);
    if (!document.IsObject()) {
        throw JsonError("the stroke widths are not a JSON object");
    }
    QMap<QString, double> widths;
    for (const auto& member : document.GetObject()) {
        // Read with an explicit length, so the name is not cut short at an embedded nul.
        const QString tool = QString::fromUtf8(member.name.GetString(), member.name.GetStringLength());
        // One non-numeric width rejects the whole map.
        if (!member.value.IsNumber()) {
            throw JsonError("the width of \"" + tool.toStdString() + "\" is not a number");
        }
        // If a name appears twice, insert replaces the earlier width, so the last one wins.
        widths.insert(tool, member.value.GetDouble());
    }
    return widths;
}

PrivacyEffect readPrivacyEffect(const QString& text)
{
    // All checks on the effect's content are left to PrivacyEffect::fromJson.
    return PrivacyEffect::fromJson(parseText(text));
}

QString writeToolOrder(const QList<ToolConfig>& configs)
{
    return jsonArray(configs);
}

QString writeQuickColors(const QList<QRgb>& colors)
{
    return jsonText([&colors](JsonWriter& writer) {
        writer.StartArray();
        for (const QRgb color : colors) {
            // Written as unsigned integers, the form readQuickColors accepts back.
            writer.Uint(color);
        }
        writer.EndArray();
    });
}

QString writeShortcuts(const QList<ShortcutConfig>& shortcuts)
{
    return jsonArray(shortcuts);
}

QString writeStrokeWidths(const QMap<QString, double>& widths)
{
    return jsonText([&widths](JsonWriter& writer) {
        writer.StartObject();
        // QMap iterates in key order, so the text lists tools sorted by name.
        for (auto it = widths.constBegin(); it != widths.constEnd(); ++it) {
            json::writeString(writer, it.key());
            writer.Double(it.value());
        }
        writer.EndObject();
    });
}

QString writePrivacyEffect(const PrivacyEffect& effect)
{
    return jsonText([&effect](JsonWriter& writer) { effect.toJson(writer); });
}

} // namespace pennoxa::settingsText

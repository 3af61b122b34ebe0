/*
 * Writes a toolbar entry as "tool", "name" and "enabled", and reads one back. Only "tool" is
 * required, and it must resolve through entryFromName or reading throws JsonError. The icon is
 * neither written nor read, so it stays empty after fromJson. builtInToolConfigs is the only place
 * in this code that sets icons.
 */
#include "models/ToolConfig.h"

namespace pennoxa {

void ToolConfig::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("tool");
    // The entry's name comes from entryName, whether it holds a drawing tool or a toolbar action.
    json::writeString(writer, entryName(tool));
    writer.Key("name");
    json::writeString(writer, name);
    writer.Key("enabled");
    writer.Bool(enabled);
    writer.EndObject();
}

ToolConfig ToolConfig::fromJson(const rapidjson::Value& value)
{
    json::requireObject(value, "tool entry");
    // "tool" is read as a string before it is resolved. An unknown name throws, and the message
    // quotes that name.
    const QString name = json::readString(value, "tool");
    const auto tool = entryFromName(name);
    if (!tool) {
        throw JsonError("unknown tool \"" + name.toStdString() + "\"");
    }
    ToolConfig config;
    config.tool = *tool;
    // A missing "name" leaves the label empty. Otherwise the member goes through readString.
    if (value.HasMember("name")) {
        config.name = json::readString(value, "name");
    }
    // A missing "enabled" keeps the default of true. Any value that is not a boolean throws
    // instead of being converted.
    if (value.HasMember("enabled")) {
        const auto& enabled = value["enabled"];
        if (!enabled.IsBool()) {
            throw JsonError("\"enabled\" is not a boolean");
        }
        config.enabled = enabled.GetBool();
    }
    return config;
}

// Each entry lists tool, label, icon and enabled, in that order. The icon field is set only here.
QList<ToolConfig> builtInToolConfigs()
{
    // Stroke Width deliberately shares the highlighter's icon.
    return {
        { DrawingTool::cursor, QStringLiteral("Cursor"), QStringLiteral("pointer"), true },
        { DrawingTool::freehand, QStringLiteral("Freehand"), QStringLiteral("pencil"), true },
        { DrawingTool::highlighter, QStringLiteral("Highlighter"), QStringLiteral("highlight"), true },
        { DrawingTool::text, QStringLiteral("Text"), QStringLiteral("typography"), true },
        { DrawingTool::line, QStringLiteral("Line"), QStringLiteral("line"), true },
        { DrawingTool::rectangle, QStringLiteral("Rectangle"), QStringLiteral("square"), true },
        { DrawingTool::blur, QStringLiteral("Blur"), QStringLiteral("blur"), true },
        { DrawingTool::circle, QStringLiteral("Circle"), QStringLiteral("circle"), true },
        { DrawingTool::ellipse, QStringLiteral("Ellipse"), QStringLiteral("oval"), true },
        { DrawingTool::arrow, QStringLiteral("Arrow"), QStringLiteral("arrow-up-right"), true },
        { DrawingTool::eraser, QStringLiteral("Eraser"), QStringLiteral("eraser"), true },
        { ToolbarAction::strokeWidth, QStringLiteral("Stroke Width"), QStringLiteral("highlight"), true },
        { ToolbarAction::whiteboard, QStringLiteral("Whiteboard"), QStringLiteral("chalkboard"), true },
        { DrawingTool::laserPointer, QStringLiteral("Laser Pointer"), QStringLiteral("point"), true },
        { DrawingTool::magnifier, QStringLiteral("Magnifier"), QStringLiteral("zoom-in"), true },
        { ToolbarAction::undo, QStringLiteral("Undo"), QStringLiteral("arrow-back-up"), true },
        { ToolbarAction::redo, QStringLiteral("Redo"), QStringLiteral("arrow-forward-up"), true },
        { ToolbarAction::clear, QStringLiteral("Clear All"), QStringLiteral("trash"), true },
        { ToolbarAction::screenshotFull, QStringLiteral("Full Screen"), QStringLiteral("screenshot"), true },
        { ToolbarAction::screenshotRegion, QStringLiteral("Select Region"), QStringLiteral("crop"), true },
        { ToolbarAction::quickColors, QStringLiteral("Quick Colors"), QStringLiteral("palette"), true },
        { ToolbarAction::colorPicker, QStringLiteral("Color Picker"), QStringLiteral("color-picker"), true },
    };
}

} // namespace pennoxa

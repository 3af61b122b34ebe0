#pragma once

#include "models/DrawingTool.h"
#include "models/Json.h"

#include <QList>
#include <QString>

namespace pennoxa {

// One toolbar entry: which tool, its label in the Tools tab, and whether the toolbar shows it.
struct ToolConfig {
    ToolbarEntry tool = DrawingTool::cursor;
    QString name;
    QString icon; // name of an icon of the outline icon set; never written
    bool enabled = true;

    void toJson(JsonWriter& writer) const;
    // "tool" must name a drawing tool or a toolbar action; "enabled" is true and "name" empty when missing.
    static ToolConfig fromJson(const rapidjson::Value& value);
};

// The 22 toolbar entries in their default order, all enabled; new objects on every call.
QList<ToolConfig> builtInToolConfigs();

} // namespace pennoxa

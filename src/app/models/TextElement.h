#pragma once

#include "models/Json.h"

#include <QPointF>
#include <QRgb>
#include <QString>

#include <optional>

namespace pennoxa {

// One placed text. A value: a change makes a new instance with copyWith; the model finds a text
// again by its id.
struct TextElement {
    QString id;
    QString text;
    QPointF position;
    QRgb color = 0;
    double fontSize = 0.0;
    qint64 timestamp = 0; // milliseconds since the Unix epoch

    TextElement copyWith(std::optional<QString> newText = std::nullopt,
        std::optional<QPointF> newPosition = std::nullopt, std::optional<QRgb> newColor = std::nullopt,
        std::optional<double> newFontSize = std::nullopt) const;

    // Estimated box from the character count; the real glyph layout is not consulted.
    bool hitTest(QPointF point) const;

    void toJson(JsonWriter& writer) const;
    // A missing id is made from nowMs, as a new element would be.
    static TextElement fromJson(const rapidjson::Value& value, qint64 nowMs);
};

} // namespace pennoxa

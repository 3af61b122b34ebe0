/*
 * Stores a placed text as a value. copyWith returns a copy in which only the given fields change.
 * hitTest estimates the text's box from the character count and font size. toJson and fromJson
 * write and read every field, and fromJson creates an id from the current time when none is
 * stored.
 */
#include "models/TextElement.h"

namespace pennoxa {

TextElement TextElement::copyWith(std::optional<QString> newText, std::optional<QPointF> newPosition,
    std::optional<QRgb> newColor, std::optional<double> newFontSize) const
{
    // id and timestamp always come from this element, so a changed copy can still be found by the
    // same id.
    TextElement copy = *this;
    if (newText) {
        copy.text = std::move(*newText);
    }
    if (newPosition) {
        copy.position = *newPosition;
    }
    if (newColor) {
        copy.color = *newColor;
    }
    if (newFontSize) {
        copy.fontSize = *newFontSize;
    }
    return copy;
}

bool TextElement::hitTest(QPointF point) const
{
    constexpr double margin = 8.0;
    const double left = position.x() - margin;
    const double top = position.y() - margin;
    // Each character counts as 0.6 of the font size wide and a line as 1.2 high, with an 8 margin
    // all round. For example, "Hi" at size 20 spans x-8 to x+32 and y-8 to y+32. Empty text still
    // gives a 16-wide box.
    const double right = position.x() + static_cast<double>(text.size()) * fontSize * 0.6 + margin;
    const double bottom = position.y() + fontSize * 1.2 + margin;
    // Left and top edges hit; right and bottom edges do not.
    return left <= point.x() && point.x() < right && top <= point.y() && point.y() < bottom;
}

void TextElement::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("id");
    json::writeString(writer, id);
    writer.Key("text");
    json::writeString(writer, text);
    writer.Key("px");
    writer.Double(position.x());
    writer.Key("py");
    writer.Double(position.y());
    writer.Key("color");
    writer.Uint(color);
    writer.Key("fontSize");
    writer.Double(fontSize);
    writer.Key("ts");
    writer.Int64(timestamp);
    writer.EndObject();
}

TextElement TextElement::fromJson(const rapidjson::Value& value, qint64 nowMs)
{
    json::requireObject(value, "text element");
    TextElement element;
    // The id is nowMs in decimal, so two elements read with the same nowMs and no stored id get
    // equal ids.
    element.id = json::hasValue(value, "id") ? json::readString(value, "id") : QString::number(nowMs);
    element.text = json::readString(value, "text");
    element.position = QPointF(json::readDouble(value, "px"), json::readDouble(value, "py"));
    const qint64 color = json::readInteger(value, "color");
    // The same 32-bit range check as for strokes, since the value becomes a QRgb.
    if (color < 0 || color > 0xFFFFFFFFLL) {
        throw JsonError("\"color\" is not a 32-bit colour");
    }
    element.color = static_cast<QRgb>(color);
    // fontSize is read as stored, without clamping to the text size range.
    element.fontSize = json::readDouble(value, "fontSize");
    element.timestamp = json::readInteger(value, "ts");
    return element;
}

} // namespace pennoxa

/*
 * Converts privacy rectangles and their blur effect to and from JSON, and answers point and copy
 * queries on a rectangle. Reading accepts older layouts: the effect may be nested under "effect"
 * or written flat on the rectangle itself. It may also give "opacity" in place of "sigma".
 */
#include "models/BlurRegion.h"

namespace pennoxa {

void PrivacyEffect::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("sigma");
    writer.Double(sigma);
    writer.EndObject();
}

PrivacyEffect PrivacyEffect::fromJson(const rapidjson::Value& value)
{
    json::requireObject(value, "privacy effect");
    if (value.HasMember("sigma")) {
        return { json::readDouble(value, "sigma") };
    }
    if (value.HasMember("opacity")) {
        // An opacity maps linearly onto a sigma: 0 gives 5, 0.5 gives 15 (the default), and 1
        // gives 25.
        return { json::readDouble(value, "opacity") * 20.0 + 5.0 };
    }
    // Neither key is present, so the default sigma of 15 applies.
    return {};
}

bool BlurRegion::contains(QPointF point) const
{
    // The test is half-open, so a point on the right or bottom edge lies outside. A rectangle
    // whose right is not greater than its left contains no point.
    return left <= point.x() && point.x() < right && top <= point.y() && point.y() < bottom;
}

BlurRegion BlurRegion::copyWith(std::optional<QRectF> newRect, std::optional<PrivacyEffect> newEffect) const
{
    BlurRegion copy = *this;
    if (newRect) {
        // QRectF's right() and bottom() are x+width and y+height, so these edges round-trip
        // exactly through rect().
        copy.left = newRect->left();
        copy.top = newRect->top();
        copy.right = newRect->right();
        copy.bottom = newRect->bottom();
    }
    if (newEffect) {
        copy.effect = *newEffect;
    }
    return copy;
}

void BlurRegion::toJson(JsonWriter& writer) const
{
    writer.StartObject();
    writer.Key("id");
    json::writeString(writer, id);
    writer.Key("left");
    writer.Double(left);
    writer.Key("top");
    writer.Double(top);
    writer.Key("right");
    writer.Double(right);
    writer.Key("bottom");
    writer.Double(bottom);
    writer.Key("effect");
    effect.toJson(writer);
    writer.EndObject();
}

BlurRegion BlurRegion::fromJson(const rapidjson::Value& value)
{
    json::requireObject(value, "privacy rectangle");
    BlurRegion region;
    region.id = json::readString(value, "id");
    region.left = json::readDouble(value, "left");
    region.top = json::readDouble(value, "top");
    region.right = json::readDouble(value, "right");
    region.bottom = json::readDouble(value, "bottom");
    // Without an "effect" member, the rectangle object itself is read as the effect, so a flat
    // "sigma" or "opacity" on it is still picked up.
    region.effect = value.HasMember("effect") ? PrivacyEffect::fromJson(value["effect"])
                                              : PrivacyEffect::fromJson(value);
    return region;
}

} // namespace pennoxa

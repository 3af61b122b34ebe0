#pragma once

#include "models/Json.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace pennoxa {

// How a privacy rectangle obscures what lies beneath: a Gaussian blur of this sigma.
struct PrivacyEffect {
    double sigma = 15.0;

    PrivacyEffect copyWith(double newSigma) const { return { newSigma }; }

    void toJson(JsonWriter& writer) const;
    // Older files stored an "opacity" instead of a sigma.
    static PrivacyEffect fromJson(const rapidjson::Value& value);
};

// One privacy rectangle. The four edges are kept as written so a saved file reads back exactly.
struct BlurRegion {
    QString id;
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    PrivacyEffect effect;

    QRectF rect() const { return QRectF(QPointF(left, top), QPointF(right, bottom)); }
    // left <= x < right and top <= y < bottom
    bool contains(QPointF point) const;

    BlurRegion copyWith(std::optional<QRectF> newRect = std::nullopt,
        std::optional<PrivacyEffect> newEffect = std::nullopt) const;

    void toJson(JsonWriter& writer) const;
    static BlurRegion fromJson(const rapidjson::Value& value);
};

} // namespace pennoxa

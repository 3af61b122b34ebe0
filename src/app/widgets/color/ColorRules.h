#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace pennoxa {

// Relative luminance of an sRGB colour as WCAG 2 defines it (0 for black, 1 for white); alpha is
// ignored.
double relativeLuminance(QRgb color);

// Light colours get dark marks drawn over them and vice versa.
bool isLightColor(QRgb color);

// The red, green and blue bytes as six upper-case hexadecimal digits ("1F4ED8"); alpha is dropped.
QString hexDigits(QRgb color);

// The colour a hexadecimal entry stands for while it is typed: exactly six hexadecimal digits give
// the fully opaque colour, anything else gives none.
std::optional<QRgb> colorFromTypedHex(const QString& text);

// The same rule applied on submit, after every "#" has been removed.
std::optional<QRgb> colorFromSubmittedHex(const QString& text);

// The colour with its HSL lightness replaced.
QRgb withLightness(QRgb color, double lightness);

} // namespace pennoxa

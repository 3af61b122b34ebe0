/*
 * Colour helpers shared by the pickers. WCAG luminance decides whether a colour counts as light,
 * hex text converts both ways with alpha dropped or forced opaque, and HSL lightness is replaced
 * while hue, saturation and alpha are kept.
 */
#include "widgets/color/ColorRules.h"

#include <cctype>
#include <cmath>

namespace pennoxa {

namespace {

double linearChannel(int byte)
{
    const double c = byte / 255.0;
    // Piecewise sRGB decoding, linear below 0.04045 and a 2.4 power above it. For example, byte
    // 255 gives c = 1 and returns 1, and byte 0 returns 0.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double relativeLuminance(QRgb color)
{
    return 0.2126 * linearChannel(qRed(color)) + 0.7152 * linearChannel(qGreen(color))
        + 0.0722 * linearChannel(qBlue(color));
}

bool isLightColor(QRgb color)
{
    return relativeLuminance(color) > 0.5;
}

QString hexDigits(QRgb color)
{
    // Masking drops alpha, and zero padding to width 6 keeps leading zeros, so opaque pure blue
    // 0xFF0000FF gives "0000FF".
    return QStringLiteral("%1").arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<QRgb> colorFromTypedHex(const QString& text)
{
    // Only plain digits count: a sign or spaces would otherwise parse into a surprising colour.
    if (text.size() != 6) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F) {
            return std::nullopt;
        }
    }
    // After six checked digits toUInt cannot fail or exceed 24 bits, and OR-ing in 0xFF000000
    // makes the result fully opaque.
    return 0xFF000000u | text.toUInt(nullptr, 16);
}

std::optional<QRgb> colorFromSubmittedHex(const QString& text)
{
    QString stripped = text;
    stripped.remove(QLatin1Char('#'));
    return colorFromTypedHex(stripped);
}

QRgb withLightness(QRgb color, double lightness)
{
    const QColor c = QColor::fromRgba(color).toHsl();
    const float hue = c.hslHueF() < 0 ? 0.0f : c.hslHueF(); // achromatic colours report -1
    return QColor::fromHslF(hue, c.hslSaturationF(), static_cast<float>(lightness), c.alphaF()).rgba();
}

} // namespace pennoxa

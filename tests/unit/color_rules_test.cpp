#include "widgets/color/ColorRules.h"

#include <gtest/gtest.h>

using namespace pennoxa;

struct HexCase {
    const char* text;
    bool submitted;
    std::optional<QRgb> expected;
};

class HexEntryRules : public ::testing::TestWithParam<HexCase> { };

TEST_P(HexEntryRules, GiveTheOpaqueColourOnlyForSixHexDigits)
{
    const HexCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const auto color = c.submitted ? colorFromSubmittedHex(text) : colorFromTypedHex(text);
    EXPECT_EQ(color, c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Table, HexEntryRules,
    ::testing::Values(HexCase { "1f4ed8", false, 0xFF1F4ED8 }, //
        HexCase { "1F4ED8", false, 0xFF1F4ED8 }, //
        HexCase { "000000", false, 0xFF000000 }, //
        HexCase { "1f4ed", false, std::nullopt }, // five characters change nothing
        HexCase { "", false, std::nullopt }, //
        HexCase { "1f4eg8", false, std::nullopt }, //
        HexCase { "#1f4ed", false, std::nullopt }, // "#" is only removed on submit
        HexCase { "-1f4ed", false, std::nullopt }, // a sign is not a digit
        HexCase { " 1f4ed", false, std::nullopt }, //
        HexCase { "0x1f4e", false, std::nullopt }, //
        HexCase { "#1f4ed", true, std::nullopt }, // "#" stripped leaves five digits
        HexCase { "#1f4ed8", true, 0xFF1F4ED8 }, //
        HexCase { "1f#4ed8", true, 0xFF1F4ED8 }, //
        HexCase { "ff8800", true, 0xFFFF8800 }, //
        HexCase { "ff88001", true, std::nullopt }));

TEST(HexDigits, AreSixUpperCaseDigitsWithoutAlpha)
{
    EXPECT_EQ(hexDigits(0xFF1F4ED8), QStringLiteral("1F4ED8"));
    EXPECT_EQ(hexDigits(0x00000A0B), QStringLiteral("000A0B"));
    EXPECT_EQ(hexDigits(0x80FFFFFF), QStringLiteral("FFFFFF"));
}

struct LuminanceCase {
    QRgb color;
    double luminance;
    bool light;
};

class LuminanceRules : public ::testing::TestWithParam<LuminanceCase> { };

TEST_P(LuminanceRules, FollowWcagRelativeLuminance)
{
    const auto& c = GetParam();
    EXPECT_NEAR(relativeLuminance(c.color), c.luminance, 0.002);
    EXPECT_EQ(isLightColor(c.color), c.light);
}

INSTANTIATE_TEST_SUITE_P(Table, LuminanceRules,
    ::testing::Values(LuminanceCase { 0xFFFFFFFF, 1.0, true }, //
        LuminanceCase { 0xFF000000, 0.0, false }, //
        LuminanceCase { 0xFFFFFBEB, 0.9625, true }, // a light grid colour: black check mark
        LuminanceCase { 0xFF1F4ED8, 0.1070, false }, // a dark grid colour: white check mark
        LuminanceCase { 0xFF00FF00, 0.7152, true }, // pure green is light
        LuminanceCase { 0xFFFF0000, 0.2126, false }, //
        LuminanceCase { 0xFF808080, 0.2159, false }, // mid grey is on the dark side
        LuminanceCase { 0x00FFFFFF, 1.0, true })); // alpha does not count

TEST(WithLightness, KeepsHueAndSetsLightness)
{
    const QColor shaded = QColor::fromRgb(withLightness(0xFF1F4ED8, 0.6)).toHsl();
    const QColor original = QColor::fromRgb(0xFF1F4ED8).toHsl();
    EXPECT_NEAR(shaded.lightnessF(), 0.6, 0.01);
    EXPECT_NEAR(shaded.hslHueF(), original.hslHueF(), 0.01);
    // Greys have no hue; they still take the lightness.
    EXPECT_EQ(withLightness(0xFF000000, 1.0), 0xFFFFFFFFu);
}

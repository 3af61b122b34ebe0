/*
 * Tests the theme values AppTheme builds for light and dark modes from an accent colour, and tests
 * ThemeApplier, which pushes a theme into the application palette and font. The first apply takes
 * effect at once. A later apply records the new theme immediately but blends the palette over
 * transitionMs, so the test samples halfway through and then waits for the final value.
 */
#include "theme/AppTheme.h"
#include "theme/ThemeApplier.h"

#include <QApplication>
#include <QFontInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

TEST(AppTheme, BothThemesTakeTheAccentAndKeepThePageTransparent)
{
    const QColor accent(0xFF, 0x57, 0x22);
    // Every assertion in the loop must hold for both the light and the dark builder.
    for (const ThemeData& theme : { AppTheme::getLight(accent), AppTheme::getDark(accent) }) {
        EXPECT_EQ(theme.primary, accent);
        EXPECT_EQ(theme.palette().color(QPalette::Highlight), accent);
        EXPECT_EQ(theme.pageBackground.alpha(), 0);
        EXPECT_EQ(theme.secondary, QColor(0x03, 0xDA, 0xC6));
        EXPECT_EQ(theme.iconSize, 16);
    }
    // The accent takes part in ThemeData equality, so two light themes with different accents
    // compare unequal.
    EXPECT_NE(AppTheme::getLight(accent), AppTheme::getLight(Qt::blue));
}

TEST(AppTheme, LightAndDarkDifferAsSpecified)
{
    struct Case {
        const char* element;
        QColor light;
        QColor dark;
    };
    const ThemeData light = AppTheme::getLight(Qt::blue);
    const ThemeData dark = AppTheme::getDark(Qt::blue);
    // Each row pairs one element's light and dark value, and the element name is streamed into the
    // failure message to say which pair matched.
    for (const auto& [element, l, d] : {
             Case { "on primary", light.onPrimary, dark.onPrimary },
             Case { "error", light.error, dark.error },
             Case { "surface", light.surface, dark.surface },
             Case { "background", light.background, dark.background },
             Case { "body text", light.bodyMedium.color, dark.bodyMedium.color },
             Case { "icons", light.iconColor, dark.iconColor },
         }) {
        EXPECT_NE(l, d) << element;
    }
    EXPECT_EQ(light.onPrimary, QColor(Qt::white));
    EXPECT_EQ(dark.surface, QColor(0x2D, 0x2D, 0x2D));
    EXPECT_EQ(dark.background, QColor(0x12, 0x12, 0x12));
    EXPECT_EQ(light.bodyMedium, (ThemeTextStyle { 13, QFont::Normal, QColor(0x21, 0x21, 0x21) }));
    EXPECT_EQ(dark.labelSmall, (ThemeTextStyle { 11, QFont::Medium, QColor(0xBD, 0xBD, 0xBD) }));
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
}

// Sized in pixels like every other text of the interface, whatever the screen's dots per inch.
TEST(AppTheme, TextStylesAreInPixels)
{
    for (const ThemeData& theme : { AppTheme::getLight(Qt::blue), AppTheme::getDark(Qt::blue) }) {
        EXPECT_EQ(theme.bodyMedium.font().pixelSize(), 13);
        EXPECT_EQ(theme.bodySmall.font().pixelSize(), 12);
        EXPECT_EQ(theme.labelSmall.font().pixelSize(), 11);
        EXPECT_EQ(theme.labelSmall.font().weight(), QFont::Medium);
        // QFontInfo reports the font as actually resolved, so this confirms the pixel size
        // survives resolution and is not only stored on the QFont.
        EXPECT_EQ(QFontInfo(theme.bodyMedium.font()).pixelSize(), 13);
    }
}

TEST(ThemeApplier, AppliesTheFirstThemeAtOnceAndBlendsLaterChanges)
{
    ThemeApplier applier;
    const ThemeData light = AppTheme::getLight(Qt::blue);
    const ThemeData dark = AppTheme::getDark(Qt::red);

    applier.apply(light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.surface);
    EXPECT_EQ(QApplication::font().pixelSize(), 13);

    applier.apply(dark);
    EXPECT_EQ(applier.theme(), dark);
    // Halfway through the transition the window colour must lie strictly between the two surfaces
    // in lightness, which shows a blend rather than a jump.
    QTest::qWait(ThemeApplier::transitionMs / 2);
    const QColor middle = QApplication::palette().color(QPalette::Window);
    EXPECT_LT(middle.lightness(), light.surface.lightness());
    EXPECT_GT(middle.lightness(), dark.surface.lightness());

    // Waits up to 1000 ms for the blend to reach the dark surface exactly; the highlight then
    // carries the dark theme's red accent.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::palette().color(QPalette::Window) == dark.surface; }, 1000));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), QColor(Qt::red));
}

} // namespace

/*
 * Tests how DesktopAppearance chooses between light and dark. A scheme given through
 * setColorScheme wins over the palette, with 1 meaning dark and 2 light. A value of 0 hands the
 * choice back to the application palette's window colour. changed is emitted only when the dark
 * flag actually flips. Each test starts from a white window and restores the default palette
 * afterwards.
 */
#include "services/DesktopAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Copies the application palette and changes only the window colour, the role these tests vary.
QPalette paletteWithWindow(const QColor& color)
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, color);
    return palette;
}

class DesktopAppearanceTest : public ::testing::Test {
protected:
    // A white window makes isDark start false, giving each test a known state.
    void SetUp() override { QApplication::setPalette(paletteWithWindow(Qt::white)); }
    void TearDown() override { QApplication::setPalette(QPalette()); }
};

TEST_F(DesktopAppearanceTest, PortalPreferenceDecidesAndIsAnnouncedOnlyWhenItChanges)
{
    DesktopAppearance appearance(false);
    QSignalSpy changed(&appearance, &DesktopAppearance::changed);
    EXPECT_FALSE(appearance.isDark());

    appearance.setColorScheme(1);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changed.count(), 1);
    appearance.setColorScheme(1);
    EXPECT_EQ(changed.count(), 1);

    appearance.setColorScheme(2);
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changed.count(), 2);

    // A palette change does not override an explicit preference.
    QApplication::setPalette(paletteWithWindow(QColor(30, 30, 30)));
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changed.count(), 2);

    // No preference: the palette, now dark, decides.
    appearance.setColorScheme(0);
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(DesktopAppearanceTest, WithoutPortalThePaletteDecides)
{
    DesktopAppearance appearance(false);
    QSignalSpy changed(&appearance, &DesktopAppearance::changed);

    // A window of 20, 20, 24 counts as dark, so the flip is announced once.
    QApplication::setPalette(paletteWithWindow(QColor(20, 20, 24)));
    EXPECT_TRUE(appearance.isDark());
    EXPECT_EQ(changed.count(), 1);

    // Another light-or-dark-neutral change is not announced.
    QApplication::setPalette(paletteWithWindow(QColor(40, 40, 40)));
    EXPECT_EQ(changed.count(), 1);

    // Back to light, announced as the second change.
    QApplication::setPalette(paletteWithWindow(QColor(240, 240, 240)));
    EXPECT_FALSE(appearance.isDark());
    EXPECT_EQ(changed.count(), 2);
}

} // namespace

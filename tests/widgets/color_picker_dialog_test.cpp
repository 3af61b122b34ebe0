/*
 * Tests the colour picker dialog in its toolbar and settings forms, opened over a 900 x 700
 * window, and the colour wheel's geometry on its own. The fixture opens a dialog through one of
 * two static open functions, keeps the returned pointer and collects each outcome the callback
 * reports in `results`. Select reports a colour; Cancel, Escape and a click outside report
 * nullopt. Clicks go through the window handle, so the dialog receives real presses. A
 * parameterised table checks that the angle on the wheel maps to hue and the distance from the
 * centre maps to saturation, and that positionOf maps the colour back to the same point.
 */
#include "widgets/color/ColorPickerDialog.h"
#include "widgets/color/ColorWheel.h"
#include "widgets/color/ShadeRow.h"
#include "widgets/color/SwatchPalette.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace pennoxa;

namespace {

class ColorPickerDialogTest : public ::testing::Test {
protected:
    // The ASSERT stops the test in SetUp if the window is never exposed, since every click below
    // goes through its handle.
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    ColorPickerDialog* openToolbar(QRgb initial = 0xFF1F4ED8)
    {
        // Overwrites `dialog` on each call, and `results` keeps accumulating across opens, so its
        // size counts every outcome reported since SetUp.
        dialog = ColorPickerDialog::openToolbarVariant(window.get(), initial, false, 0xFF22D3EE,
            [this](std::optional<QRgb> color) { results.push_back(color); });
        // Lets the dialog finish its layout, so width(), height() and the child rects are settled
        // before a test measures them.
        QCoreApplication::processEvents();
        return dialog;
    }

    ColorPickerDialog* openSettings()
    {
        // Two named swatches, an initial colour that is not among them, and the heading text that
        // the settings test compares verbatim.
        dialog = ColorPickerDialog::openSettingsVariant(window.get(),
            { { 0xFFDC2626, QStringLiteral("Red") }, { 0xFF15803D, QStringLiteral("Green") } }, 0xFF1F4ED8,
            true, 0xFF22D3EE, QStringLiteral("Pick Color for Slot 2"),
            [this](std::optional<QRgb> color) { results.push_back(color); });
        QCoreApplication::processEvents();
        return dialog;
    }

    void click(QWidget* widget, QPoint local = {})
    {
        // A null `local` means the widget's centre; QPoint(0, 0) also counts as null, so a click
        // at the widget's own top-left corner cannot be asked for. The point is mapped into window
        // coordinates because the events go to the window handle.
        const QPoint point = widget->mapTo(window.get(), local.isNull() ? widget->rect().center() : local);
        QTest::mouseMove(window->windowHandle(), point);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
    }

    void type(const QString& text)
    {
        // Focus and select-all come first so the typed keys replace the whole field; under the
        // six-character limit, appended keys would be cut off.
        dialog->hexField()->setFocus();
        dialog->hexField()->selectAll();
        QTest::keyClicks(dialog->hexField(), text);
    }

    std::unique_ptr<QWidget> window;
    ColorPickerDialog* dialog = nullptr;
    std::vector<std::optional<QRgb>> results;
};

TEST_F(ColorPickerDialogTest, StartsFromTheInitialColourWithItsSixDigits)
{
    // Alpha 0x80 is dropped from the six-digit text but kept in workingColor and in the wheel's
    // selection.
    openToolbar(0x801F4ED8);
    EXPECT_EQ(dialog->hexText(), QStringLiteral("1F4ED8"));
    EXPECT_EQ(dialog->workingColor(), 0x801F4ED8u);
    EXPECT_EQ(dialog->wheel()->selectedColor(), 0x801F4ED8u);
    EXPECT_EQ(dialog->wheel()->diameter(), 180);
    EXPECT_GE(dialog->width(), 280);
    EXPECT_LE(dialog->width(), 320);
    EXPECT_GE(dialog->height(), 320);
    EXPECT_FALSE(dialog->isSettingsVariant());
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("heading"))->property("text").toString(),
        QStringLiteral("Pick a Color"));
}

TEST_F(ColorPickerDialogTest, TypingSixDigitsSetsTheOpaqueColourAndFewerChangeNothing)
{
    openToolbar(0xFF000000);
    // Five digits are not yet a colour, so the working colour keeps its initial value.
    type(QStringLiteral("1f4ed"));
    EXPECT_EQ(dialog->workingColor(), 0xFF000000u);
    QTest::keyClicks(dialog->hexField(), QStringLiteral("8"));
    // The sixth digit completes 1f4ed8, which becomes the opaque 0xFF1F4ED8 whatever the letter
    // case.
    EXPECT_EQ(dialog->workingColor(), 0xFF1F4ED8u);
    EXPECT_EQ(dialog->wheel()->selectedColor(), 0xFF1F4ED8u); // the picker follows
    EXPECT_EQ(dialog->hexText(), QStringLiteral("1f4ed8")); // the text stays as typed
    // The shade row is rebuilt around the new colour and includes it.
    EXPECT_TRUE(dialog->shadeRow()->shades().contains(0xFF1F4ED8u));

    QTest::keyClicks(dialog->hexField(), QStringLiteral("9")); // limited to six characters
    EXPECT_EQ(dialog->hexText(), QStringLiteral("1f4ed8"));
}

TEST_F(ColorPickerDialogTest, SubmittingStripsHashesFirst)
{
    openToolbar(0xFF000000);
    // The hash takes one of the six characters, which leaves five digits once it is stripped, so
    // Return applies nothing.
    type(QStringLiteral("#1f4ed"));
    QTest::keyClick(dialog->hexField(), Qt::Key_Return);
    EXPECT_EQ(dialog->workingColor(), 0xFF000000u); // five digits remain
    EXPECT_TRUE(results.empty()); // Return does not close the dialog

    // setText bypasses the typing path; Backspace then F leaves #ABCDF, again only five digits
    // after the hash, so the colour stays unchanged.
    dialog->hexField()->setText(QStringLiteral("#ABCDE"));
    QTest::keyClick(dialog->hexField(), Qt::Key_Backspace);
    QTest::keyClicks(dialog->hexField(), QStringLiteral("F"));
    QTest::keyClick(dialog->hexField(), Qt::Key_Return);
    EXPECT_EQ(dialog->workingColor(), 0xFF000000u);
}

TEST_F(ColorPickerDialogTest, PickingOnTheWheelRewritesTheFieldInUpperCase)
{
    openToolbar();
    ColorWheel* wheel = dialog->wheel();
    // One pixel inside the rim, straight to the right of the centre (angle 0), so hue near 0 and
    // saturation near 1 are expected.
    const QPointF rim = wheel->centre() + QPointF(wheel->radius() - 1, 0);
    click(wheel, rim.toPoint());
    const QColor picked = QColor::fromRgb(dialog->workingColor());
    EXPECT_NEAR(picked.hsvHueF(), 0.0, 0.01); // red to the right
    EXPECT_GT(picked.hsvSaturationF(), 0.95);
    EXPECT_EQ(dialog->hexText(), dialog->hexText().toUpper());
    EXPECT_EQ(dialog->hexText().size(), 6);
    // Hue 0 at full saturation and value has a red channel of 255, so the six-digit text begins
    // with FF.
    EXPECT_TRUE(dialog->hexText().startsWith(QStringLiteral("FF")));
}

TEST_F(ColorPickerDialogTest, ShadesCanBePickedAndKeepTheirRow)
{
    openToolbar(0xFF1F4ED8);
    ShadeRow* shades = dialog->shadeRow();
    // The shade row always holds six shades derived from the initial colour.
    ASSERT_EQ(shades->shades().size(), 6);
    const QList<QRgb> before = shades->shades();
    // Picking a shade sets the working colour, but the row is not rebuilt around it, so the same
    // six values remain.
    click(shades, shades->swatchRect(0).center());
    EXPECT_EQ(dialog->workingColor(), before.at(0));
    EXPECT_EQ(shades->shades(), before);
}

TEST_F(ColorPickerDialogTest, SelectYieldsTheWorkingColourAndEveryOtherWayNone)
{
    openToolbar();
    type(QStringLiteral("00aa55"));
    click(dialog->selectButton());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results.back(), 0xFF00AA55u);

    openToolbar();
    click(dialog->cancelButton());
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.back(), std::nullopt);

    openToolbar();
    // A press outside the dialog's box reaches the window directly and counts as a cancel.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(5, 5)); // the dimmed area
    QCoreApplication::processEvents();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results.back(), std::nullopt);

    openToolbar();
    QTest::keyClick(dialog->hexField(), Qt::Key_Escape);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results.back(), std::nullopt);

    // The window going away under it (the program quits) takes its opener along, so nobody is
    // left to tell: the toolbar or settings window that opened it is already gone.
    openToolbar();
    // Destroying the window leaves the count at four, so no fifth outcome is reported.
    window.reset();
    EXPECT_EQ(results.size(), 4u);
}

TEST_F(ColorPickerDialogTest, SettingsVariantOpensOnThePaletteAndSwitchesToTheWheel)
{
    openSettings();
    EXPECT_TRUE(dialog->isSettingsVariant());
    // The settings form is larger than the toolbar form, 320 to 360 wide and at least 400 high
    // against 280 to 320 and 320, and it opens with the palette in place of the wheel.
    EXPECT_EQ(dialog->pickerKind(), ColorPickerDialog::PickerKind::palette);
    EXPECT_GE(dialog->width(), 320);
    EXPECT_LE(dialog->width(), 360);
    EXPECT_GE(dialog->height(), 400);
    EXPECT_EQ(dialog->findChild<QWidget*>(QStringLiteral("heading"))->property("text").toString(),
        QStringLiteral("Pick Color for Slot 2"));
    SwatchPalette* palette = dialog->swatchPalette();
    ASSERT_TRUE(palette->isVisible());
    EXPECT_FALSE(dialog->wheel()->isVisible());

    // Swatch index 1 is the second entry, 0xFF15803D, and the field shows it in upper case.
    click(palette, palette->swatchRect(1).center());
    EXPECT_EQ(dialog->workingColor(), 0xFF15803Du);
    EXPECT_EQ(dialog->hexText(), QStringLiteral("15803D"));

    // After switching to the wheel, the wheel's selection is the colour just picked on the
    // palette.
    dialog->setPickerKind(ColorPickerDialog::PickerKind::wheel);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->wheel()->isVisible());
    EXPECT_EQ(dialog->wheel()->selectedColor(), 0xFF15803Du);
}

// One table row: where to point on the wheel, and the hue in degrees and saturation from 0 to 1
// that the pick should give.
struct WheelPoint {
    double angleDegrees; // counter-clockwise from the right
    double fraction; // of the radius
    double hue;
    double saturation;
};

class WheelGeometry : public ::testing::TestWithParam<WheelPoint> { };

TEST_P(WheelGeometry, AngleIsHueAndDistanceIsSaturation)
{
    const auto& c = GetParam();
    const QPointF centre(100, 100);
    const double radius = 90;
    // Degrees are converted to radians; y is negated below because screen y grows downward, so 90
    // degrees points up.
    const double a = c.angleDegrees * M_PI / 180;
    const QPointF point = centre + QPointF(std::cos(a), -std::sin(a)) * radius * c.fraction;
    const auto color = ColorWheel::colorAt(point, centre, radius);
    ASSERT_TRUE(color.has_value());
    const QColor hsv = QColor::fromRgb(*color).toHsv();
    // Hue is undefined at the centre, so it is only checked above saturation 0.02; the {0, 0, 0,
    // 0} row checks saturation and value alone.
    if (c.saturation > 0.02) {
        EXPECT_NEAR(hsv.hsvHueF() * 360, c.hue, 1.5);
    }
    EXPECT_NEAR(hsv.hsvSaturationF(), c.saturation, 0.01);
    // Every point of the disc is expected at full value; only hue and saturation vary.
    EXPECT_NEAR(hsv.valueF(), 1.0, 0.01);
    // And the colour sits where it was picked.
    const QPointF back = ColorWheel::positionOf(*color, centre, radius);
    // Round trip: positionOf must land within 1.5 pixels of the point that colorAt was given.
    EXPECT_NEAR(back.x(), point.x(), 1.5);
    EXPECT_NEAR(back.y(), point.y(), 1.5);
}

INSTANTIATE_TEST_SUITE_P(Table, WheelGeometry,
    ::testing::Values(WheelPoint { 0, 1, 0, 1 }, WheelPoint { 60, 1, 60, 1 }, WheelPoint { 90, 0.5, 90, 0.5 },
        WheelPoint { 180, 1, 180, 1 }, WheelPoint { 225, 0.75, 225, 0.75 },
        WheelPoint { 300, 0.25, 300, 0.25 }, WheelPoint { 0, 0, 0, 0 }));

TEST(ColorWheelGeometry, PointsOutsideTheDiscPickNothingUnlessPulledOntoTheRim)
{
    const QPointF centre(100, 100);
    // (100, 195) lies 95 from the centre, beyond the radius of 90, so it gives nothing unless the
    // final argument pulls it onto the rim.
    EXPECT_FALSE(ColorWheel::colorAt({ 100, 195 }, centre, 90).has_value());
    const auto clamped = ColorWheel::colorAt({ 100, 195 }, centre, 90, true);
    ASSERT_TRUE(clamped.has_value());
    const QColor hsv = QColor::fromRgb(*clamped).toHsv();
    // Straight below the centre is 270 degrees counter-clockwise from the right, given the flipped
    // y.
    EXPECT_NEAR(hsv.hsvHueF() * 360, 270, 1.5); // straight down
    EXPECT_NEAR(hsv.hsvSaturationF(), 1.0, 0.01);
}

TEST(ColorWheelGeometry, PaintedPixelsMatchThePickedColours)
{
    ColorWheel wheel(180);
    wheel.setSelectedColor(0xFF000000); // the marker sits in the middle, out of the way
    QImage image(wheel.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The image has the wheel's own size, so image pixels and wheel coordinates coincide.
    wheel.render(&image);
    for (const auto& [angle, fraction] : std::initializer_list<std::pair<double, double>> {
             { 30, 0.9 }, { 120, 0.6 }, { 200, 0.8 }, { 290, 0.4 } }) {
        const double a = angle * M_PI / 180;
        const QPointF point = wheel.centre() + QPointF(std::cos(a), -std::sin(a)) * wheel.radius() * fraction;
        const QColor painted = image.pixelColor(point.toPoint());
        const QColor picked = QColor::fromRgb(*ColorWheel::colorAt(point, wheel.centre(), wheel.radius()));
        // Each channel is compared with a tolerance of 12 out of 255; the angle is printed on
        // failure.
        EXPECT_NEAR(painted.red(), picked.red(), 12) << angle;
        EXPECT_NEAR(painted.green(), picked.green(), 12) << angle;
        EXPECT_NEAR(painted.blue(), picked.blue(), 12) << angle;
    }
}

} // namespace

/*
 * Tests three image-producing parts: compositing an annotation scene onto a desktop image for the
 * magnifier, the reduced Gaussian blur measured against the full one, and the whiteboard
 * background that fills the overlay or the chosen displays. The composite tests build an
 * AnnotationScene from strokes, an empty list, blur regions, a visibility flag and the logical
 * size, then count dark pixels down one column. The whiteboard tests connect a SettingsState that
 * has no store to a fake source of two displays, which a test can shrink or make throw, and render
 * the board with its fade jumped to the end.
 */
#include "models/SettingsState.h"
#include "platform/DisplayInfoFacility.h"
#include "screens/WhiteboardBackground.h"
#include "support/LogCapture.h"
#include "support/TestDisplays.h"
#include "support/TestImages.h"
#include "widgets/DesktopComposite.h"
#include "widgets/GaussianBlur.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace pennoxa;

namespace {

// ---- The magnifier's composite ----

StrokePtr horizontalLine(double y, double width)
{
    // Butt caps keep the line from extending past x 10 and 90, so only its thickness matters; both
    // points carry 0 as their second value.
    return std::make_shared<const Stroke>(QList<DrawingPoint> { { { 10, y }, 0 }, { { 90, y }, 0 } },
        0xFF000000, width, StrokeCap::butt, DrawingTool::line);
}

// Counts the pixels in column x whose red is below 64, which is the thickness of a black line
// crossing that column; the grey background at 0x80 = 128 is not counted.
int darkRunAt(const QImage& image, int x)
{
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        run += qRed(image.pixel(x, y)) < 64 ? 1 : 0;
    }
    return run;
}

TEST(DesktopComposite, StrokesLandOnDevicePixels)
{
    struct Case {
        QSize pixels;
        int expectedWidth;
    };
    // The same logical 100 x 50 desktop at scale 1 and 2: width 4 becomes 8 device pixels.
    for (const Case c : { Case { { 100, 50 }, 4 }, Case { { 200, 100 }, 8 } }) {
        // The scene size stays logical at 100 x 50 while the image doubles, so the expected width
        // is 4 at scale 200 / 100 = 2, that is 8 pixels.
        const AnnotationScene scene { { horizontalLine(25, 4) }, {}, {}, true, QSizeF(100, 50) };
        const QImage out
            = compositeAnnotationsOnDesktop(pennoxa::testing::filledImage(c.pixels, 0xFF808080), scene);
        EXPECT_EQ(out.size(), c.pixels);
        EXPECT_EQ(darkRunAt(out, c.pixels.width() / 2), c.expectedWidth);
    }
}

TEST(DesktopComposite, HiddenDrawingsLeaveThePlainDesktop)
{
    // The fourth member false hides the drawings, so column 50 has no dark pixels at all.
    const AnnotationScene scene { { horizontalLine(25, 4) }, {}, {}, false, QSizeF(100, 50) };
    const QImage out
        = compositeAnnotationsOnDesktop(pennoxa::testing::filledImage({ 100, 50 }, 0xFF808080), scene);
    EXPECT_EQ(darkRunAt(out, 50), 0);
}

TEST(DesktopComposite, PrivacyRectanglesBlurTheDesktopUnderTheStrokes)
{
    QImage stripes(100, 50, QImage::Format_RGB32);
    for (int x = 0; x < 100; ++x) {
        for (int y = 0; y < 50; ++y) {
            // Stripes two pixels wide (white where x / 2 is odd), which a blur evens out toward
            // 128.
            stripes.setPixel(x, y, (x / 2) % 2 ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    // The region spans x 20 to 80 and y 5 to 45: (50, 15) and (51, 15) are inside it and off the
    // line at y 25, while (10, 15) is outside.
    BlurRegion region;
    region.left = 20;
    region.top = 5;
    region.right = 80;
    region.bottom = 45;
    const AnnotationScene scene { { horizontalLine(25, 4) }, {}, { region }, true, QSizeF(100, 50) };
    const QImage out = compositeAnnotationsOnDesktop(stripes, scene);
    // Inside: stripes evened out to grey; the stroke on top stays black; outside untouched.
    EXPECT_NEAR(qRed(out.pixel(50, 15)), 128, 25);
    EXPECT_NEAR(qRed(out.pixel(51, 15)), 128, 25);
    // The line at y 25 stays dark inside the blurred area, so strokes land on top of the blur.
    EXPECT_LT(qRed(out.pixel(50, 25)), 20);
    EXPECT_EQ(out.pixel(10, 15), stripes.pixel(10, 15));
}

// ---- The reduced blur matches the full one ----

TEST(ReducedBlur, MatchesTheFullBlurWhenDrawnBack)
{
    QImage checker(320, 180, QImage::Format_RGB32);
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 320; ++x) {
            checker.setPixel(x, y, ((x / 16 + y / 16) % 2) ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    // Three sigmas are checked separately, and each failure prints its own sigma.
    for (double sigma : { 6.0, 15.0, 24.0 }) {
        const QImage full = gaussianBlurred(checker, sigma);
        // The reduced result must come back smaller than the source; scaled up with smooth
        // filtering, it must match the full blur within 8 in red.
        const QImage reduced = gaussianBlurredReduced(checker, sigma);
        EXPECT_LT(reduced.width(), checker.width()) << sigma;
        QImage drawn(checker.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(drawn.rect()), reduced, QRectF(reduced.rect()));
        painter.end();
        int worst = 0;
        // Away from the edges, where both fade to transparent in their own way.
        for (int y = 40; y < 140; ++y) {
            for (int x = 40; x < 280; ++x) {
                worst = std::max(worst, std::abs(qRed(full.pixel(x, y)) - qRed(drawn.pixel(x, y))));
            }
        }
        EXPECT_LE(worst, 8) << sigma;
    }
}

// ---- The whiteboard ----

SettingsState::StoreProvider noStore()
{
    // Reports an error text and returns nullptr, so this SettingsState has no store.
    return [](QString& error) {
        error = QStringLiteral("tests keep no preferences");
        return nullptr;
    };
}

class TwoDisplays final : public DisplayInfoFacility {
public:
    // Left display 200 x 100 at the origin and right display 100 x 80 at (200, 20); together they
    // span x 0 to 300, the width of the 300 x 100 board used below.
    QList<DisplayInfo> displays {
        { "0", "left", { 200, 100 }, QPointF(0, 0), { 200, 100 }, 1.0 },
        { "1", "right", { 100, 80 }, QPointF(200, 20), { 100, 80 }, 1.0 },
    };
    bool fail = false;
    QList<DisplayInfo> allDisplays() const override
    {
        // Lets a test make the display query fail with an exception.
        if (fail) {
            throw std::runtime_error("display server gone");
        }
        return displays;
    }
    // front() needs a non-empty list; the tests only ever remove the last display, so one always
    // remains.
    DisplayInfo primaryDisplay() const override { return displays.front(); }
};

class WhiteboardTest : public ::testing::Test {
protected:
    // toggleWhiteboardMonitorId flips each id, so choosing the same id twice unchooses it.
    void choose(const QStringList& ids)
    {
        for (const QString& id : ids) {
            settings.toggleWhiteboardMonitorId(id);
        }
    }
    QImage shown()
    {
        // Jumps the fade to its end, so the rendered image shows the final opacity and not a frame
        // partway through.
        board.fade().setCurrentTime(WhiteboardBackground::fadeMs);
        return pennoxa::testing::renderedWithChildren(board).convertToFormat(QImage::Format_ARGB32);
    }

    TwoDisplays screens;
    pennoxa::testing::TestDisplays displays { &screens };
    SettingsState settings { noStore() };
    WhiteboardBackground board { settings, displays.service };
};

TEST_F(WhiteboardTest, FillsTheWholeOverlayByDefaultAndFadesOut)
{
    board.resize(300, 100);
    settings.setWhiteboardColor(0xFF123456);
    board.setShown(true);
    const QImage image = shown();
    // Both opposite corners of the 300 x 100 board carry the colour exactly, so by default it
    // covers all of the board.
    EXPECT_EQ(image.pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(image.pixel(299, 99), 0xFF123456u);
    // Presses pass through the board to whatever lies under it.
    EXPECT_TRUE(board.testAttribute(Qt::WA_TransparentForMouseEvents));

    board.setShown(false);
    board.fade().setCurrentTime(WhiteboardBackground::fadeMs / 2);
    // Half the fade time gives roughly half opacity; the 0.2 tolerance leaves room for an easing
    // curve.
    EXPECT_NEAR(board.opacity(), 0.5, 0.2);
    board.fade().setCurrentTime(WhiteboardBackground::fadeMs);
    EXPECT_EQ(board.opacity(), 0.0);
    // At the end of the fade-out the board hides itself.
    EXPECT_TRUE(board.isHidden());
}

TEST_F(WhiteboardTest, ChosenDisplaysAreFilledExactly)
{
    board.resize(300, 100);
    choose({ "1" });
    board.setShown(true);
    ASSERT_EQ(board.areas().size(), 1);
    // Only display 1's rect is filled: (150, 50) on display 0 stays transparent, and so does (250,
    // 10), which lies above display 1's top at y 20.
    EXPECT_EQ(board.areas().front(), QRectF(200, 20, 100, 80));
    const QImage image = shown();
    EXPECT_EQ(qAlpha(image.pixel(150, 50)), 0);
    EXPECT_EQ(image.pixel(250, 50), settings.whiteboardColor());
    EXPECT_EQ(qAlpha(image.pixel(250, 10)), 0);

    choose({ "0" });
    // The areas follow the order in which ids were chosen, so 1 comes before 0.
    EXPECT_EQ(
        board.areas(), (QList<std::optional<QRectF>> { QRectF(200, 20, 100, 80), QRectF(0, 0, 200, 100) }));
}

TEST_F(WhiteboardTest, ADisplayThatIsGoneFallsBackToAllOfThem)
{
    choose({ "1" });
    screens.displays.removeLast();
    settings.triggerDisplayRefresh(); // the same ids are read again after a display change
    // With display 1 gone, the list holds a single nullopt, which stands for the whole board.
    EXPECT_EQ(board.areas(), QList<std::optional<QRectF>> { std::nullopt });
    EXPECT_EQ(settings.whiteboardMonitorIds(), QStringList { "1" });
    // The stored ids change to "all" only after the event loop runs, so the test checks the stale
    // ids first and the rewritten ones after.
    QTest::qWait(1); // after the next frame
    EXPECT_EQ(settings.whiteboardMonitorIds(), QStringList { "all" });
}

TEST_F(WhiteboardTest, ADisplayQueryThatFailsIsLoggedAndPaintsEverything)
{
    pennoxa::test::LogCapture log;
    screens.fail = true;
    // The display query throws during choose; the board falls back to a single nullopt area and
    // logs exactly one line with this prefix.
    choose({ "0" });
    EXPECT_EQ(board.areas(), QList<std::optional<QRectF>> { std::nullopt });
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error getting monitor rects: ")).size(), 1);
}

} // namespace

#include "support/FakeRingDisplay.h"
#include "widgets/MagnifierLens.h"
#include "widgets/PulsingCursor.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using namespace pennoxa;
using pennoxa::testing::FakeRingDisplay;

namespace {

QImage grabParent(QWidget& parent)
{
    QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    parent.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A 400 x 300 desktop picture: four coloured quadrants split at (100, 100), a white dot at (300, 200).
QString writeDesktop(const QTemporaryDir& dir, const QString& name, QRgb topLeft)
{
    QImage desktop(400, 300, QImage::Format_ARGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            QRgb c = x < 100 ? (y < 100 ? topLeft : 0xFF0000FF) : (y < 100 ? 0xFF00FF00 : 0xFF808080);
            desktop.setPixel(x, y, c);
        }
    }
    for (int y = 198; y < 203; ++y) {
        for (int x = 298; x < 303; ++x) {
            desktop.setPixel(x, y, 0xFFFFFFFF);
        }
    }
    const QString path = dir.filePath(name);
    EXPECT_TRUE(desktop.save(path));
    return path;
}

class MagnifierLensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        parent.resize(400, 300);
        lens = new MagnifierLens(&parent);
        lens->setScreenSize(QSizeF(400, 300));
        lens->setRingColor(0xFF22D3EE);
    }
    // The picture is read beside the UI: start the read, let it finish, take its answer.
    static void settle()
    {
        QCoreApplication::processEvents();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    QWidget parent;
    MagnifierLens* lens = nullptr;
};

TEST_F(MagnifierLensTest, ShowsTheDesktopUnderThePointerTwiceAsLarge)
{
    lens->setImagePath(writeDesktop(dir, "desktop.png", 0xFFFF0000));
    lens->setCentre(QPointF(300, 200));
    settle();
    const QImage image = grabParent(parent);
    // The white 5-pixel dot under the pointer appears 10 pixels wide at the lens centre.
    EXPECT_EQ(image.pixel(300, 200), 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(304, 200), 0xFFFFFFFF);
    EXPECT_EQ(image.pixel(308, 200), 0xFF808080);
    // 60 lens pixels left of the centre is the desktop 30 pixels left of the pointer.
    EXPECT_EQ(image.pixel(240, 200), 0xFF808080);
    // The accent ring runs along the rim.
    EXPECT_EQ(image.pixel(300, 101), 0xFF22D3EE);
    // Outside the lens the parent stays untouched.
    EXPECT_EQ(qAlpha(image.pixel(300, 20)), 0);
}

TEST_F(MagnifierLensTest, AtTheTopLeftCornerTheLensCentreShowsTheDesktopCorner)
{
    lens->setImagePath(writeDesktop(dir, "desktop.png", 0xFFFF0000));
    lens->setCentre(QPointF(0, 0));
    settle();
    EXPECT_EQ(lens->geometry().topLeft().x() < -100 + 1, true);
    const QImage image = grabParent(parent);
    EXPECT_EQ(image.pixel(1, 1), 0xFFFF0000);
    EXPECT_EQ(image.pixel(60, 60), 0xFFFF0000);
    EXPECT_EQ(image.pixel(60, 5), 0xFFFF0000);
}

TEST_F(MagnifierLensTest, WithoutAPictureTheLensIsADarkDisc)
{
    lens->setCentre(QPointF(200, 150));
    const QImage image = grabParent(parent);
    EXPECT_EQ(image.pixel(200, 150), 0xFF212121);
    EXPECT_EQ(image.pixel(200, 51), 0xFF22D3EE);
}

TEST_F(MagnifierLensTest, PreviousPictureStaysUntilTheNewOneHasLoaded)
{
    lens->setCentre(QPointF(50, 50));
    lens->setImagePath(writeDesktop(dir, "first.png", 0xFFFF0000));
    settle();
    EXPECT_EQ(grabParent(parent).pixel(50, 50), 0xFFFF0000);

    lens->setImagePath(writeDesktop(dir, "second.png", 0xFFFFFF00));
    EXPECT_EQ(grabParent(parent).pixel(50, 50), 0xFFFF0000);
    settle();
    EXPECT_EQ(grabParent(parent).pixel(50, 50), 0xFFFFFF00);

    // A file that cannot be read leaves the last picture in place.
    lens->setImagePath(dir.filePath("missing.png"));
    settle();
    EXPECT_EQ(grabParent(parent).pixel(50, 50), 0xFFFFFF00);
}

// The ring grows from radius 8 to 24 and fades from 60 % to nothing in each one-second cycle.

double ringAlphaAtRadius(const QImage& image, QPointF centre, double radius)
{
    return qAlpha(image.pixel(qRound(centre.x() + radius), qRound(centre.y())));
}

// Counts the paint events a widget receives.
class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// A 200 x 200 window that the ring covers, as the canvas lays it out.
class PulsingCursorTest : public ::testing::Test {
protected:
    PulsingCursorTest()
    {
        parent.resize(200, 200);
        cursor = new PulsingCursor(&parent);
        cursor->resize(parent.size());
    }

    // Outlives the window, whose ring may still tell it something on the way out.
    FakeRingDisplay display;
    QWidget parent;
    PulsingCursor* cursor = nullptr;
};

TEST_F(PulsingCursorTest, RingStartsSmallAndStrongThenGrowsAndFades)
{
    cursor->setColor(0xFFF44336);
    cursor->setPosition(QPointF(100, 100));

    cursor->animation().setCurrentTime(0);
    EXPECT_DOUBLE_EQ(cursor->scale(), 0.5);
    EXPECT_DOUBLE_EQ(cursor->opacity(), 0.6);
    QImage start = grabParent(parent);
    EXPECT_GT(ringAlphaAtRadius(start, { 100, 100 }, 8), 140);
    EXPECT_LT(ringAlphaAtRadius(start, { 100, 100 }, 22), 10);
    EXPECT_EQ(qRed(start.pixel(108, 100)) > qGreen(start.pixel(108, 100)), true);

    cursor->animation().setCurrentTime(500);
    // Ease-out: past halfway through its growth at half time.
    EXPECT_GT(cursor->scale(), 1.0);
    EXPECT_LT(cursor->scale(), 1.5);
    const double radius = 16.0 * cursor->scale();
    const QImage middle = grabParent(parent);
    EXPECT_GT(ringAlphaAtRadius(middle, { 100, 100 }, radius), ringAlphaAtRadius(middle, { 100, 100 }, 8));

    cursor->animation().setCurrentTime(999);
    EXPECT_NEAR(cursor->scale(), 1.5, 0.01);
    EXPECT_LT(ringAlphaAtRadius(grabParent(parent), { 100, 100 }, 24), 3);
}

TEST_F(PulsingCursorTest, FollowingThePointerDoesNotRestartThePulse)
{
    cursor->setPosition(QPointF(50, 50));
    cursor->animation().setCurrentTime(400);
    cursor->setPosition(QPointF(150, 120));
    EXPECT_EQ(cursor->animation().currentTime(), 400);
    const QImage image = grabParent(parent);
    const double radius = 16.0 * cursor->scale();
    EXPECT_GT(ringAlphaAtRadius(image, { 150, 120 }, radius), 40);
    EXPECT_EQ(ringAlphaAtRadius(image, { 50, 50 }, radius), 0);
}

// The soft halo and the circle are made once per radius step and colour; frames only draw pictures.
TEST_F(PulsingCursorTest, PicturesAreMadeOncePerRadiusNotPerFrame)
{
    cursor->setPosition(QPointF(100, 100));
    auto paintCycle = [&] {
        for (int t = 0; t < 1000; t += 16) {
            cursor->animation().setCurrentTime(t);
            grabParent(parent);
        }
    };
    paintCycle();
    const int made = cursor->ringPictures().madeCount();
    EXPECT_GT(made, 0);
    paintCycle();
    cursor->setPosition(QPointF(60, 70));
    paintCycle();
    EXPECT_EQ(cursor->ringPictures().madeCount(), made);

    // The halo reaches beyond the thin ring and fades out within its blur.
    cursor->animation().setCurrentTime(0);
    const QImage frame = grabParent(parent);
    EXPECT_GT(qAlpha(frame.pixel(60 + 8 + 6, 70)), 0);
    EXPECT_EQ(qAlpha(frame.pixel(60 + 8 + 22, 70)), 0);

    cursor->setColor(0xFF2196F3);
    paintCycle();
    EXPECT_GT(cursor->ringPictures().madeCount(), made);
}

// At rest the ring paints a frame only once it has changed as much as in its first 33 ms, the
// fastest part of the ease-out: fewer frames, none a coarser step.
TEST(PulsingCursor, RestingFramesAreNoCoarserThanTheFirstStep)
{
    PulsingCursor cursor;
    const std::vector<int>& times = cursor.frameTimes();
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 0);
    EXPECT_LT(times.size(), 30U) << "no fewer frames than a steady 30 a second";
    EXPECT_GT(times.size(), 10U);
    auto at = [&cursor](int ms) {
        cursor.animation().setCurrentTime(ms);
        return std::pair { 16.0 * cursor.scale(), cursor.opacity() };
    };
    const auto [startRadius, startOpacity] = at(0);
    const auto [firstRadius, firstOpacity] = at(33);
    const double radiusStep = firstRadius - startRadius;
    const double opacityStep = startOpacity - firstOpacity;
    for (size_t i = 1; i <= times.size(); ++i) {
        const int from = times[i - 1];
        const int to = i < times.size() ? times[i] : 999;
        if (i < times.size()) {
            EXPECT_GE(to - from, 33) << "frame at " << to;
        }
        const auto [r0, o0] = at(from);
        const auto [r1, o1] = at(to);
        EXPECT_LE(r1 - r0, radiusStep + 1e-6) << "from " << from << " to " << to;
        EXPECT_LE(o0 - o1, opacityStep + 1e-6) << "from " << from << " to " << to;
    }
}

TEST(PulsingCursor, PulsesOnlyWhileShown)
{
    QWidget parent;
    parent.resize(200, 200);
    auto* cursor = new PulsingCursor(&parent);
    cursor->hide();
    parent.show();
    EXPECT_FALSE(cursor->isPulsing()) << "a hidden ring keeps the overlay ticking";

    cursor->show();
    EXPECT_TRUE(cursor->isPulsing());
    const int before = cursor->animation().currentTime();
    QTest::qWait(100);
    EXPECT_NE(cursor->animation().currentTime(), before) << "the pulse does not move on";
    cursor->hide();
    EXPECT_FALSE(cursor->isPulsing());
}

// With a display of its own, each frame at rest is a picture the canvas would have painted, shown
// at the pointer; neither a frame nor a move repaints the canvas.
TEST_F(PulsingCursorTest, WithADisplayFramesAndMovesGoThereInsteadOfRepaints)
{
    cursor->setPosition(QPointF(100, 100));
    cursor->setDisplay(&display);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    cursor->animation().setCurrentTime(0);
    ASSERT_TRUE(display.shown);
    ASSERT_EQ(display.frames.size(), cursor->frameTimes().size());
    EXPECT_EQ(display.shown->second, QPoint(100 - 41, 100 - 41));

    // The same pixels as the canvas's own ring at each frame's moment.
    QWidget reference;
    reference.resize(200, 200);
    auto* painted = new PulsingCursor(&reference);
    painted->resize(reference.size());
    painted->setPosition(QPointF(100, 100));
    for (size_t i = 0; i < display.frames.size(); i += 4) {
        painted->animation().setCurrentTime(cursor->frameTimes()[i]);
        const QImage expected = grabParent(reference).copy(59, 59, 82, 82);
        EXPECT_EQ(display.frames[i].convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
            << "frame " << i;
    }

    PaintCounter counter;
    cursor->installEventFilter(&counter);
    const int middle = cursor->frameTimes()[cursor->frameTimes().size() / 2];
    cursor->animation().setCurrentTime(middle);
    EXPECT_EQ(display.shown->first, static_cast<int>(cursor->frameTimes().size() / 2));
    cursor->animation().setCurrentTime(middle + 1);
    EXPECT_EQ(display.shown->first, static_cast<int>(cursor->frameTimes().size() / 2)) << "between frames";
    // Moves reach the display at most once per display frame, the last one always.
    cursor->setPosition(QPointF(140, 60));
    cursor->setPosition(QPointF(150, 60));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return display.shown && display.shown->second == QPoint(150 - 41, 60 - 41); }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);

    const int made = display.framesMade;
    cursor->setColor(0xFF2196F3);
    EXPECT_EQ(display.framesMade, made + 1);
    const QRgb ring = display.frames.front().pixel(41 + 8, 41);
    EXPECT_GT(qBlue(ring), qRed(ring)) << "frames in the new colour";

    // Over the whiteboard the widget paints the ring itself, as without a display.
    cursor->animation().setCurrentTime(0);
    cursor->setOverOpaqueBackdrop(true);
    EXPECT_FALSE(display.shown);
    EXPECT_GT(ringAlphaAtRadius(grabParent(parent), { 150, 60 }, 8), 40);
    cursor->setOverOpaqueBackdrop(false);
    EXPECT_TRUE(display.shown);
    EXPECT_EQ(ringAlphaAtRadius(grabParent(parent), { 150, 60 }, 8), 0);

    cursor->hide();
    EXPECT_FALSE(display.shown);
    cursor->show();
    EXPECT_TRUE(display.shown);
}

} // namespace

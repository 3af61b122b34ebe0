#include "platform/wayland/LayoutPicture.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

QImage filled(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Two outputs side by side as sway lays them out: a plain 100x50 one, and a 200x100 one at scale 2
// (100x50 logical) whose left half is green and right half blue.
std::vector<OutputPicture> twoOutputs()
{
    QImage scaled = filled({ 200, 100 }, qRgb(0, 255, 0));
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            scaled.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    return { { QRect(0, 0, 100, 50), filled({ 100, 50 }, qRgb(255, 0, 0)) },
        { QRect(100, 0, 100, 50), scaled } };
}

TEST(ComposeOutputs, EachOutputLandsOnItsLogicalPlaceAtItsLogicalSize)
{
    const QImage picture = composeOutputs(twoOutputs(), QRect(0, 0, 200, 50));
    ASSERT_EQ(picture.size(), QSize(200, 50));
    struct Case {
        QPoint at;
        QRgb colour;
    };
    // The scaled output's halves meet at logical x 150, not at 200 as unscaled pixels would.
    for (const Case& c : { Case { { 5, 5 }, qRgb(255, 0, 0) }, Case { { 99, 49 }, qRgb(255, 0, 0) },
             Case { { 102, 25 }, qRgb(0, 255, 0) }, Case { { 147, 25 }, qRgb(0, 255, 0) },
             Case { { 153, 25 }, qRgb(0, 0, 255) }, Case { { 199, 0 }, qRgb(0, 0, 255) } }) {
        EXPECT_EQ(picture.pixel(c.at), c.colour) << c.at.x() << "," << c.at.y();
    }
}

TEST(ComposeOutputs, AnAreaAcrossOutputsIsCutOutAndUncoveredPartsAreBlack)
{
    // From the red output's last 10 columns into the green half, and 10 rows below the outputs.
    const QImage picture = composeOutputs(twoOutputs(), QRect(90, 40, 20, 20));
    ASSERT_EQ(picture.size(), QSize(20, 20));
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(19, 9), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(5, 15), qRgb(0, 0, 0));
}

TEST(CropLayoutPicture, APictureAtTheHighestScaleIsCutAndReducedToTheArea)
{
    // A 200x50 layout pictured at scale 2: left half red, right half blue.
    QImage whole = filled({ 400, 100 }, qRgb(255, 0, 0));
    for (int y = 0; y < 100; ++y) {
        for (int x = 200; x < 400; ++x) {
            whole.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    const QImage picture = cropLayoutPicture(whole, QSize(200, 50), QRect(90, 10, 20, 30));
    ASSERT_EQ(picture.size(), QSize(20, 30));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(17, 29), qRgb(0, 0, 255));
}

TEST(CropLayoutPicture, NothingToCutGivesNoPicture)
{
    const QImage whole = filled({ 40, 20 }, qRgb(1, 2, 3));
    EXPECT_TRUE(cropLayoutPicture(QImage(), QSize(40, 20), QRect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(cropLayoutPicture(whole, QSize(), QRect(0, 0, 4, 4)).isNull());
    EXPECT_TRUE(cropLayoutPicture(whole, QSize(40, 20), QRect(50, 0, 4, 4)).isNull());
}

} // namespace

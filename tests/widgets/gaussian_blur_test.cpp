/*
 * Checks gaussianBlurred on three images. An opaque square must fade at its edges as if the
 * outside were transparent. A black dot must keep its total alpha and spread symmetrically. A
 * sigma of zero must return the input unchanged.
 */
#include "widgets/GaussianBlur.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

double normalCdf(double x)
{
    // The standard normal CDF, written with erfc.
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

TEST(GaussianBlur, EdgesFadeAsIfTheOutsideWereTransparent)
{
    QImage opaque(100, 100, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(Qt::white);
    const QImage blurred = gaussianBlurred(opaque, 5.0);
    EXPECT_EQ(qAlpha(blurred.pixel(50, 50)), 255);
    // A pixel centre half a pixel inside the edge keeps the share of the Gaussian that lies inside.
    const double edge = normalCdf(0.5 / 5.0);
    EXPECT_NEAR(qAlpha(blurred.pixel(0, 50)), 255 * edge, 8);
    // A corner pixel loses along both axes, so the expected share is the edge share squared.
    EXPECT_NEAR(qAlpha(blurred.pixel(0, 0)), 255 * edge * edge, 8);
}

TEST(GaussianBlur, SpreadsADotLikeAGaussianAndKeepsItsInk)
{
    QImage dot(61, 61, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    for (int y = 25; y < 36; ++y) {
        for (int x = 25; x < 36; ++x) {
            dot.setPixel(x, y, qRgba(0, 0, 0, 255));
        }
    }
    const QImage blurred = gaussianBlurred(dot, 3.0);
    long before = 0;
    long after = 0;
    for (int y = 0; y < 61; ++y) {
        for (int x = 0; x < 61; ++x) {
            before += qAlpha(dot.pixel(x, y));
            after += qAlpha(blurred.pixel(x, y));
        }
    }
    // The dot holds 11 by 11 opaque pixels, 121 times 255 in alpha, and the blurred total must
    // stay within 2 percent of that.
    EXPECT_NEAR(static_cast<double>(after), static_cast<double>(before), before * 0.02);
    // Symmetric, falling off away from the centre, nothing far away.
    EXPECT_EQ(qAlpha(blurred.pixel(20, 30)), qAlpha(blurred.pixel(40, 30)));
    EXPECT_GT(qAlpha(blurred.pixel(30, 30)), qAlpha(blurred.pixel(22, 30)));
    EXPECT_LT(qAlpha(blurred.pixel(25, 30)), 255);
    EXPECT_EQ(qAlpha(blurred.pixel(5, 5)), 0);
}

TEST(GaussianBlur, ZeroSigmaLeavesTheImageAlone)
{
    QImage image(4, 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(10, 20, 30, 255));
    EXPECT_EQ(gaussianBlurred(image, 0.0), image);
}

} // namespace

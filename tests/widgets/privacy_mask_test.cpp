#include "support/TestImages.h"
#include "widgets/PrivacyMask.h"

#include <QImage>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

QImage filled(QRgb colour)
{
    return pennoxa::testing::filledImage({ 200, 100 }, colour);
}

} // namespace

// A new desktop picture is blurred as soon as it arrives, with the sigma the last one was wanted
// with, so the first frame that needs it does not wait for the blur.
TEST(BlurredBackground, BlursANewPictureAheadWithTheLastSigma)
{
    QObject context;
    int ready = 0;
    BlurredBackground background;
    background.setWorkerContext(&context, [&ready] { ++ready; });
    const QSizeF overlay(200, 100);

    background.setSource(filled(0xFFFFFFFF));
    EXPECT_EQ(background.blurred(4, overlay), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready == 1; }, 5000));

    background.setSource(filled(0xFF000000));
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready == 2; }, 5000))
        << "the new picture waited for a frame";
    const QImage* blurred = background.blurred(4, overlay);
    ASSERT_NE(blurred, nullptr);
    EXPECT_EQ(qGray(blurred->pixel(blurred->width() / 2, blurred->height() / 2)), 0)
        << "the old picture's blur";
    EXPECT_EQ(ready, 2) << "asked again for a blur it had";
}

// Letting the picture go blurs nothing.
TEST(BlurredBackground, NoPictureNoBlur)
{
    QObject context;
    int ready = 0;
    BlurredBackground background;
    background.setWorkerContext(&context, [&ready] { ++ready; });
    background.setSource(filled(0xFFFFFFFF));
    background.blurred(4, QSizeF(200, 100));
    ASSERT_TRUE(QTest::qWaitFor([&ready] { return ready == 1; }, 5000));

    background.setSource(QImage());
    EXPECT_TRUE(background.isEmpty());
    QTest::qWait(100);
    EXPECT_EQ(ready, 1);
}

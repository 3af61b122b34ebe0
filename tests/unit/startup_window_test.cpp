/*
 * Checks the order in which setUpWindowWhenReady drives a window, using a fake that records each
 * call as a string and keeps the ready callback and the input region.
 */
#include "StartUp.h"
#include "support/FakeWindowFacility.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

TEST(StartupWindowSetUp, CoversTheDesktopShowsAndThenLetsClicksThrough)
{
    FakeWindowFacility window;
    setUpWindowWhenReady(window, QPointF(-1920, -180), QSizeF(3360, 1080));

    // Nothing happens to the window before it reports ready.
    EXPECT_FALSE(window.calls.contains(QStringLiteral("show")));
    ASSERT_TRUE(window.readyCallback);
    window.readyCallback();

    const QStringList& calls = window.calls;
    const qsizetype bounds = calls.indexOf(QStringLiteral("bounds -1920,-180 3360x1080"));
    const qsizetype show = calls.indexOf(QStringLiteral("show"));
    ASSERT_GE(bounds, 0);
    EXPECT_LT(bounds, show);
    EXPECT_LT(show, calls.indexOf(QStringLiteral("focus")));
    EXPECT_TRUE(calls.contains(QStringLiteral("allWorkspaces 1")));
    EXPECT_EQ(window.region, InputRegion::wholeWindow()) << "click-through came before the 100 ms wait";

    // qWaitFor runs the event loop so the delayed step can run, setting a transparent background
    // and then an empty input region, which lets clicks pass through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.last() == QLatin1String("input 0 rects"); }, 1000));
    EXPECT_EQ(window.region, InputRegion::rectangles({}));
    EXPECT_EQ(calls.at(calls.size() - 2), QStringLiteral("background #00000000"));
}

} // namespace

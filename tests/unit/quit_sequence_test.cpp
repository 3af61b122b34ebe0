/*
 * Runs a QuitSequence over a fake window: hide comes first, and each added step runs in order even
 * after one throws. The window is destroyed last, and the exit callback gets 0 exactly once
 * although run is called twice.
 */
#include "screens/QuitSequence.h"
#include "support/FakeWindowFacility.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pennoxa;

namespace {

TEST(QuitSequence, HidesKeepsTheWorkTakesTheWindowDownAndExitsWithZeroOnce)
{
    FakeWindowFacility window;
    window.visible = true;
    QList<int> exits;
    QuitSequence quit(window, [&](int status) { exits << status; });
    quit.addStep([&] { window.calls << QStringLiteral("save content"); });
    quit.addStep([&] { throw std::runtime_error("disk full"); });
    quit.addStep([&] { window.calls << QStringLiteral("release lock"); });

    quit.run();
    quit.run();

    EXPECT_EQ(window.calls,
        (QStringList { QStringLiteral("hide"), QStringLiteral("save content"), QStringLiteral("release lock"),
            QStringLiteral("destroy") }));
    EXPECT_EQ(exits, QList<int> { 0 });
    EXPECT_TRUE(quit.hasRun());
}

} // namespace

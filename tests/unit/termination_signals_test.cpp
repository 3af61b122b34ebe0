/*
 * Checks that SIGTERM and SIGINT raised in the process come back as terminationRequested emissions
 * that carry the signal number, delivered later by the event loop in the order raised.
 */
#include "platform/TerminationSignals.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>

using namespace pennoxa;

namespace {

TEST(TerminationSignals, DeliverSigtermAndSigintOnTheEventLoop)
{
    TerminationSignals signals;
    QSignalSpy spy(&signals, &TerminationSignals::terminationRequested);

    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // Nothing runs inside the handler itself; the event loop delivers.
    EXPECT_EQ(spy.count(), 0);
    // The first wait returns on the first emission, and the second wait covers a second emission
    // that arrives on a later turn of the loop.
    ASSERT_TRUE(spy.wait(2000));
    if (spy.count() < 2) {
        spy.wait(500);
    }
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
}

} // namespace

/*
 * Tests WorkspaceService against a ChannelRegistry whose workspace handler the fixture installs.
 * Each getCurrentWorkspace call bumps calls and returns whatever reply the test last assigned, so
 * a test changes the host's answer by setting reply before the next poll. The tests check four
 * things: initialize asks once and starts one repeating 500 ms timer; ticks keep the last
 * whole-number answer through errors, empty replies and string replies; a missing handler leaves
 * the number unset and logs nothing; and a second initialize still leaves one running timer.
 */
#include "platform/ChannelRegistry.h"
#include "services/WorkspaceService.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class WorkspaceServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Any other method name gets notImplemented, so only getCurrentWorkspace calls count
        // toward calls.
        channels_.setHandler(channels::workspace, [this](const QString& method, const QVariant&) {
            if (method != QLatin1String("getCurrentWorkspace")) {
                return ChannelReply::notImplemented();
            }
            ++calls;
            return reply;
        });
    }

    // Finds poll timers by object name among the service's QObject children and keeps only running
    // ones, so an old timer left running after a second initialize would show up as a second
    // entry.
    QList<QTimer*> activePollTimers() const
    {
        QList<QTimer*> timers;
        for (QTimer* timer : service_.findChildren<QTimer*>()) {
            if (timer->objectName() == QLatin1String("pennoxa-workspace-poll") && timer->isActive()) {
                timers.append(timer);
            }
        }
        return timers;
    }

    ChannelRegistry channels_;
    // Declared after channels_, so the registry is already built when the service is constructed
    // with it.
    WorkspaceService service_ { channels_ };
    ChannelReply reply = ChannelReply::success(3);
    int calls = 0;
    test::LogCapture log;
};

TEST_F(WorkspaceServiceTest, InitializeRecordsTheAnswerAndPollsEvery500Ms)
{
    service_.initialize();

    EXPECT_EQ(service_.currentWorkspace(), 3);
    EXPECT_EQ(calls, 1);
    const auto timers = activePollTimers();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 500);
    EXPECT_FALSE(timers[0]->isSingleShot());
}

TEST_F(WorkspaceServiceTest, TheTimerAsksTheHostAgain)
{
    service_.initialize();
    reply = ChannelReply::success(9);
    // Lets the event loop run for up to 5 s until the timer's tick picks up the new reply; a call
    // count of 2 means exactly one tick had run by then.
    EXPECT_TRUE(QTest::qWaitFor([this] { return service_.currentWorkspace() == 9; }, 5000));
    EXPECT_EQ(calls, 2);
}

TEST_F(WorkspaceServiceTest, AHostWithoutTheMethodLeavesTheNumberUnsetSilently)
{
    channels_.removeHandler(channels::workspace);
    service_.initialize();
    service_.poll();

    EXPECT_FALSE(service_.currentWorkspace());
    EXPECT_EQ(activePollTimers().size(), 1); // polling goes on regardless
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

TEST_F(WorkspaceServiceTest, TicksKeepTheLastNumberThroughFailuresAndOddAnswers)
{
    reply = ChannelReply::error(QStringLiteral("GONE"));
    service_.initialize();
    EXPECT_FALSE(service_.currentWorkspace());

    struct Tick {
        ChannelReply reply;
        std::optional<int> expected;
    };
    const Tick ticks[] = {
        { ChannelReply::success(5), 5 },
        { ChannelReply::error(QStringLiteral("GONE"), QStringLiteral("no window server")), 5 },
        { ChannelReply::success(), 5 }, // none
        { ChannelReply::success(QStringLiteral("7")), 5 },
        { ChannelReply::notImplemented(), 5 },
        { ChannelReply::success(qint64(0)), 0 },
        { ChannelReply::success(999), 999 },
    };
    // Each tick swaps the reply and polls by hand. Only the integer successes change the number: 5
    // at first, then 0 and 999. The 0 shows that zero is kept as a real value rather than read as
    // unset.
    for (const Tick& tick : ticks) {
        reply = tick.reply;
        service_.poll();
        EXPECT_EQ(service_.currentWorkspace(), tick.expected) << "after tick " << calls;
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

TEST_F(WorkspaceServiceTest, InitializingTwiceLeavesOnePollTimer)
{
    service_.initialize();
    reply = ChannelReply::success(4);
    service_.initialize();

    EXPECT_EQ(activePollTimers().size(), 1);
    EXPECT_EQ(service_.currentWorkspace(), 4);
}

} // namespace

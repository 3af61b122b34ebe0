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
        WorkspaceService::resetForTests();
        ChannelRegistry::instance().setHandler(
            channels::workspace, [this](const QString& method, const QVariant&) {
                if (method != QLatin1String("getCurrentWorkspace")) {
                    return ChannelReply::notImplemented();
                }
                ++calls;
                return reply;
            });
    }

    void TearDown() override
    {
        WorkspaceService::resetForTests();
        ChannelRegistry::instance().removeHandler(channels::workspace);
    }

    static QList<QTimer*> activePollTimers()
    {
        QList<QTimer*> timers;
        for (QTimer* timer : QCoreApplication::instance()->findChildren<QTimer*>()) {
            if (timer->objectName() == QLatin1String("pennoxa-workspace-poll") && timer->isActive()) {
                timers.append(timer);
            }
        }
        return timers;
    }

    ChannelReply reply = ChannelReply::success(3);
    int calls = 0;
    test::LogCapture log;
};

TEST_F(WorkspaceServiceTest, InitializeRecordsTheAnswerAndPollsEvery500Ms)
{
    WorkspaceService::initialize();

    EXPECT_EQ(WorkspaceService::currentWorkspace(), 3);
    EXPECT_EQ(calls, 1);
    const auto timers = activePollTimers();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0]->interval(), 500);
    EXPECT_FALSE(timers[0]->isSingleShot());
}

TEST_F(WorkspaceServiceTest, TheTimerAsksTheHostAgain)
{
    WorkspaceService::initialize();
    reply = ChannelReply::success(9);
    EXPECT_TRUE(QTest::qWaitFor([] { return WorkspaceService::currentWorkspace() == 9; }, 5000));
    EXPECT_EQ(calls, 2);
}

TEST_F(WorkspaceServiceTest, AHostWithoutTheMethodLeavesTheNumberUnsetSilently)
{
    ChannelRegistry::instance().removeHandler(channels::workspace);
    WorkspaceService::initialize();
    WorkspaceService::pollOnceForTests();

    EXPECT_FALSE(WorkspaceService::currentWorkspace());
    EXPECT_EQ(activePollTimers().size(), 1); // polling goes on regardless
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

TEST_F(WorkspaceServiceTest, TicksKeepTheLastNumberThroughFailuresAndOddAnswers)
{
    reply = ChannelReply::error(QStringLiteral("GONE"));
    WorkspaceService::initialize();
    EXPECT_FALSE(WorkspaceService::currentWorkspace());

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
    for (const Tick& tick : ticks) {
        reply = tick.reply;
        WorkspaceService::pollOnceForTests();
        EXPECT_EQ(WorkspaceService::currentWorkspace(), tick.expected) << "after tick " << calls;
    }
    EXPECT_TRUE(log.lines().isEmpty()) << log.text();
}

TEST_F(WorkspaceServiceTest, InitializingTwiceLeavesOnePollTimer)
{
    WorkspaceService::initialize();
    reply = ChannelReply::success(4);
    WorkspaceService::initialize();

    EXPECT_EQ(activePollTimers().size(), 1);
    EXPECT_EQ(WorkspaceService::currentWorkspace(), 4);
}

} // namespace

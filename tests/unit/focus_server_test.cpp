#include "services/FocusServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pennoxa;

namespace {

TEST(FocusRequestTest, OnlyTheWordWithWhiteSpaceAroundIsARequest)
{
    const std::pair<QByteArray, bool> cases[] = {
        { "focus", true },
        { "focus\n", true },
        { " \tfocus\r\n", true },
        { "FOCUS", false },
        { "focusfocus", false },
        { "focus please", false },
        { "fo", false },
        { "", false },
        { QByteArray("focus\0", 6), false },
    };
    for (const auto& [chunk, expected] : cases) {
        EXPECT_EQ(FocusServer::isFocusRequest(chunk), expected) << chunk.toStdString();
    }
}

class FocusServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(server_.listen(QHostAddress(QHostAddress::LocalHost), 0));
        server_.setOnFocus([this] { ++requests_; });
    }

    std::unique_ptr<QTcpSocket> connectClient()
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress(QHostAddress::LocalHost), server_.port());
        EXPECT_TRUE(socket->waitForConnected(5000));
        return socket;
    }

    // Runs the event loop until the condition holds or it plainly never will.
    template <typename Condition> static bool spinUntil(Condition condition)
    {
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return condition();
    }

    FocusServer server_;
    int requests_ = 0;
};

TEST_F(FocusServerTest, EachRequestRunsTheCallback)
{
    for (const QByteArray& text : { QByteArray("focus"), QByteArray("focus\n") }) {
        auto client = connectClient();
        client->write(text);
        client->flush();
        client->disconnectFromHost();
    }
    EXPECT_TRUE(spinUntil([&] { return requests_ == 2; }));
    EXPECT_TRUE(spinUntil([&] { return server_.connectionCount() == 0; }));
}

TEST_F(FocusServerTest, OtherTextIsIgnoredAndTheConnectionStaysUntilItsTimeIsUp)
{
    server_.setConnectionLifetime(std::chrono::milliseconds(300));
    auto client = connectClient();
    client->write("hello");
    client->flush();
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == 1; }));
    // The peer never closes; the server does.
    EXPECT_TRUE(spinUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(server_.connectionCount(), 0);
    EXPECT_EQ(requests_, 0);
}

TEST_F(FocusServerTest, FloodingPeerNeitherTriggersNorBlocksOthers)
{
    auto flood = connectClient();
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
        flood->write(block);
    }
    ASSERT_TRUE(spinUntil([&] { return flood->bytesToWrite() == 0; }));
    flood->disconnectFromHost();
    // The server has read everything once it lets the connection go.
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == 0; }));
    EXPECT_EQ(requests_, 0);

    auto polite = connectClient();
    polite->write("focus");
    polite->flush();
    EXPECT_TRUE(spinUntil([&] { return requests_ == 1; }));
}

TEST_F(FocusServerTest, ConnectionsBeyondTheLimitAreRefused)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < FocusServer::maxConnections; ++i) {
        idle.push_back(connectClient());
    }
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == FocusServer::maxConnections; }));
    auto extra = connectClient();
    EXPECT_TRUE(spinUntil([&] { return extra->state() == QAbstractSocket::UnconnectedState; }));

    // Once the idle peers leave there is room again.
    idle.clear();
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == 0; }));
    auto late = connectClient();
    late->write("focus");
    late->flush();
    EXPECT_TRUE(spinUntil([&] { return requests_ == 1; }));
}

TEST_F(FocusServerTest, FailingCallbackIsContained)
{
    server_.setOnFocus([this] {
        ++requests_;
        throw std::runtime_error("window gone");
    });
    for (int i = 0; i < 2; ++i) {
        auto client = connectClient();
        client->write("focus");
        client->flush();
        client->disconnectFromHost();
    }
    EXPECT_TRUE(spinUntil([&] { return requests_ == 2; }));
}

TEST(FocusServerListenTest, TakenPortIsReported)
{
    FocusServer first;
    ASSERT_FALSE(first.listen(QHostAddress(QHostAddress::LocalHost), 0));
    FocusServer second;
    const auto error = second.listen(QHostAddress(QHostAddress::LocalHost), first.port());
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(second.isListening());
}

} // namespace

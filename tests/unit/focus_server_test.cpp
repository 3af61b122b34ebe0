/*
 * Exercises FocusServer, a TCP listener that runs a callback when a connected peer sends the word
 * focus. Each fixture test starts a server on a free local port with an owner lookup that reports
 * the current effective user. It then drives the server with QTcpSocket clients, pumping the Qt
 * event loop through spinUntil until the expected state appears. Other tests cover the
 * request-word matcher, refusal of peers owned by other users, and socketOwnerInTable, which reads
 * an owner out of kernel TCP table text. listen returns an error message on failure and nothing on
 * success.
 */
#include "services/FocusServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pennoxa;

namespace {

TEST(FocusRequestTest, OnlyTheWordWithWhiteSpaceAroundIsARequest)
{
    // The word must stand alone, in lower case, with only whitespace around it; a trailing NUL
    // byte counts as other text.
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
        // listen returns an error as a value, so false means it is listening. Port 0 lets the
        // system pick a free port, which port() reads back.
        ASSERT_FALSE(server_.listen(QHostAddress(QHostAddress::LocalHost), 0));
        server_.setOnFocus([this] { ++requests_; });
        // These clients close at once, before the kernel's table could tell; ownership is tested below.
        server_.setOwnerLookup([](const TcpEndpoint&, const TcpEndpoint&) { return ::geteuid(); });
    }

    // Uses EXPECT rather than ASSERT because gtest's fatal assertions only compile in functions
    // returning void; a failed connect still returns the socket.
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
        // A ten-second ceiling with 10 ms event-loop slices. The condition is checked once more at
        // the end, so a result reached in the last slice still counts.
        const QDeadlineTimer deadline(10000);
        while (!condition() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return condition();
    }

    FocusServer server_;
    // Counts callback runs; each test compares it to the number of focus words that should have
    // got through.
    int requests_ = 0;
};

TEST_F(FocusServerTest, EachRequestRunsTheCallback)
{
    // Two clients each send one request, one of them with a newline, and then close. Both must run
    // the callback, and neither connection may linger.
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
    // A short lifetime lets the server's own timeout, not the peer, end the idle connection well
    // within the spin deadline.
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
    // Eight writes of 1 MiB each of text that never forms the word, so the callback must not run.
    const QByteArray block(1 << 20, 'x');
    for (int i = 0; i < 8; ++i) {
        flood->write(block);
    }
    ASSERT_TRUE(spinUntil([&] { return flood->bytesToWrite() == 0; }));
    flood->disconnectFromHost();
    // The server has read everything once it lets the connection go.
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == 0; }));
    EXPECT_EQ(requests_, 0);

    // This peer stays connected, so the request has to run without the peer hanging up first.
    auto polite = connectClient();
    polite->write("focus");
    polite->flush();
    EXPECT_TRUE(spinUntil([&] { return requests_ == 1; }));
}

TEST_F(FocusServerTest, ConnectionsBeyondTheLimitAreRefused)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    // Every slot is filled with a peer that sends nothing.
    for (int i = 0; i < FocusServer::maxConnections; ++i) {
        idle.push_back(connectClient());
    }
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == FocusServer::maxConnections; }));
    auto extra = connectClient();
    // The server closes the extra connection instead of letting it wait for a free slot.
    EXPECT_TRUE(spinUntil([&] { return extra->state() == QAbstractSocket::UnconnectedState; }));

    // Once the idle peers leave there is room again.
    idle.clear();
    // Destroying the sockets closes them, and the count must fall back to zero before a new peer
    // is served.
    ASSERT_TRUE(spinUntil([&] { return server_.connectionCount() == 0; }));
    auto late = connectClient();
    late->write("focus");
    late->flush();
    EXPECT_TRUE(spinUntil([&] { return requests_ == 1; }));
}

TEST_F(FocusServerTest, FailingCallbackIsContained)
{
    // The exception must not leave the event loop: the second client still gets its callback, so
    // requests_ reaches 2.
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

TEST_F(FocusServerTest, APeerOfAnotherOrAnUnknownUserIsClosedUnheard)
{
    // One user id differing from the current one, and one unknown owner; both connections are
    // closed and the callback never runs.
    for (const std::optional<uint> owner : { std::optional<uint>(::geteuid() + 1), std::optional<uint>() }) {
        server_.setOwnerLookup([owner](const TcpEndpoint&, const TcpEndpoint&) { return owner; });
        auto client = connectClient();
        client->write("focus");
        client->flush();
        EXPECT_TRUE(spinUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(requests_, 0);
    }
}

TEST_F(FocusServerTest, TheKernelTableFindsThisUsersPeerAndTheServerHangsUpAfterTheRequest)
{
    // Uses the real lookup through the kernel table, so the owner found for the peer is this test
    // process's own user.
    server_.setOwnerLookup(
        [](const TcpEndpoint& peer, const TcpEndpoint& server) { return socketOwner(peer, server); });
    auto client = connectClient();
    client->write("focus");
    client->flush();
    EXPECT_TRUE(spinUntil([&] { return requests_ == 1; }));
    // The asking copy waits for this before it closes its own end.
    EXPECT_TRUE(spinUntil([&] { return client->state() == QAbstractSocket::UnconnectedState; }));
}

TEST(FocusServerPeerTest, AnotherUsersCopyCannotBringTheOverlayForward)
{
    // Switching the child to another user id needs root privileges.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    FocusServer server;
    ASSERT_FALSE(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
    int requests = 0;
    server.setOnFocus([&requests] { ++requests; });

    const quint16 port = server.port();
    // The child switches user, connects with plain sockets and asks for focus, then reports the
    // outcome through its exit status. _exit keeps it from running the parent's gtest and Qt
    // teardown.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls here: the parent's threads do not exist in this copy.
        if (::setuid(65534) != 0) {
            ::_exit(2);
        }
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::write(fd, "focus", 5) != 5) {
            ::_exit(3);
        }
        // Exit 0 means the server closed without sending anything. Exits 2, 3 and 4 mark a failed
        // user switch, a failed connect or write, and an unexpected reply byte.
        char byte;
        // Returns once the server hangs up or resets, as the real asking copy waits.
        const ssize_t answer = ::read(fd, &byte, 1);
        ::_exit(answer <= 0 ? 0 : 4);
    }
    ASSERT_GT(child, 0);
    int status = -1;
    const QDeadlineTimer deadline(10000);
    // Events keep running while waiting, so the server can accept, read and close the child's
    // connection.
    while (::waitpid(child, &status, WNOHANG) == 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the other user's copy was left hanging";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(requests, 0);
}

// A socket table text, and the owner expected for the fixed peer and server endpoints below.
struct TableCase {
    const char* name;
    QByteArray table;
    std::optional<uint> owner;
};

TEST(SocketOwnerTest, ReadsTheOwnerOfTheMatchingLiveSocket)
{
    // Rows follow the kernel's TCP table layout: hexadecimal address:port pairs, a state column,
    // and a uid column.
    const QByteArray header = "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   "
                              "uid  timeout inode\n";
    // The peer 127.0.0.1:50000 talking to the server 127.0.0.1:45291 (0xB0EB).
    const QByteArray peerLine = "   1: 0100007F:C350 0100007F:B0EB 01 00000000:00000000 00:00000000 00000000 "
                                " 1000        0 4242 1 0 20 4 30 10 -1\n";
    // The server's own end has the two endpoints swapped and uid 1001, and it must not be taken as
    // the peer.
    const QByteArray serverLine = "   2: 0100007F:B0EB 0100007F:C350 01 00000000:00000000 00:00000000 "
                                  "00000000  1001        0 4343 1 0 20 4 30 10 -1\n";
    // The same endpoints as the peer line but state 06 and uid 0, which the case below expects to
    // give no owner.
    const QByteArray closingLine = "   3: 0100007F:C350 0100007F:B0EB 06 00000000:00000000 03:00001770 "
                                   "00000000     0        0 0 3 0\n";
    const QByteArray ipv6Header = "  sl  local_address                         remote_address                "
                                  "        st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    // The peer line as it appears in the IPv6 table with IPv4-mapped addresses, expected to yield
    // uid 1002.
    const QByteArray mappedLine
        = "   0: 0000000000000000FFFF00000100007F:C350 0000000000000000FFFF00000100007F:B0EB 01 "
          "00000000:00000000 00:00000000 00000000  1002        0 77 1 0\n";
    // Missing, truncated or malformed input gives no owner rather than an error, and a uid of
    // 99999999999 does not fit in 32 bits.
    const TableCase cases[] = {
        { "peer line", header + serverLine + peerLine, 1000 },
        { "only the server's own end", header + serverLine, std::nullopt },
        { "closing socket has no owner", header + closingLine, std::nullopt },
        { "IPv4-mapped in the IPv6 table", ipv6Header + mappedLine, 1002 },
        { "header only", header, std::nullopt },
        { "cut short", header + peerLine.left(40), std::nullopt },
        { "bad hex", header + QByteArray(peerLine).replace("0100007F:C350", "0100007G:C350"), std::nullopt },
        { "uid out of range", header + QByteArray(peerLine).replace(" 1000 ", " 99999999999 "),
            std::nullopt },
        { "empty", QByteArray(), std::nullopt },
    };
    const TcpEndpoint peer { QHostAddress(QStringLiteral("127.0.0.1")), 50000 };
    const TcpEndpoint server { QHostAddress(QStringLiteral("127.0.0.1")), 45291 };
    for (const auto& c : cases) {
        EXPECT_EQ(socketOwnerInTable(c.table, peer, server), c.owner) << c.name;
    }
}

TEST(FocusServerListenTest, TakenPortIsReported)
{
    FocusServer first;
    ASSERT_FALSE(first.listen(QHostAddress(QHostAddress::LocalHost), 0));
    FocusServer second;
    // Binding a second server to the port already in use must return a non-empty message and leave
    // that server not listening.
    const auto error = second.listen(QHostAddress(QHostAddress::LocalHost), first.port());
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(second.isListening());
}

} // namespace

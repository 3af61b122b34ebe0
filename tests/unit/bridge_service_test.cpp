/*
 * Runs a real WebSocketBridgeService on a loopback port and drives it with Qt web sockets and raw
 * TCP sockets, pumping the event loop by hand between steps. BridgeServiceTest starts the bridge
 * in SetUp on a port the system picks, reads that port back, and records each request signal into
 * calls as text so tests can compare order. LogCapture gathers the log lines the tests look for.
 * The tests cover starting and stopping, status and options replies, origin checks on upgrade,
 * message dispatch, frame size and client limits, ping timeouts, bounds on request heads, and
 * dispose.
 */
#include "services/WebSocketBridgeService.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pennoxa;
using namespace std::chrono_literals;

namespace {

// The default Peer origin, of a form the bridge's origin check accepts.
const QString extensionOrigin = QStringLiteral("chrome-extension://abcdefghijklmnop");

// Processes events in 10 ms slices until the condition holds or the deadline passes. It rechecks
// the condition at the end, so a success on the last slice still counts.
template <typename Condition> bool spinUntil(Condition condition, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return condition();
}

// The condition is never true, so this always runs the full time; it lets late events arrive
// before a check.
void spinFor(int milliseconds)
{
    spinUntil([] { return false; }, milliseconds);
}

// A browser-like peer that records every text message it receives.
struct Peer {
    // QWebSocket sends the given origin in its handshake, and every text message received is
    // appended in arrival order.
    explicit Peer(const QString& origin = extensionOrigin)
        : socket(std::make_unique<QWebSocket>(origin))
    {
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived,
            [this](const QString& text) { received.append(text); });
    }

    // True once connected; false as soon as the server refused or dropped the attempt.
    bool open(quint16 port)
    {
        bool ended = false;
        // The watch sees a refusal or drop, so a rejected open returns early instead of waiting
        // the full five seconds.
        const auto watch
            = QObject::connect(socket.get(), &QWebSocket::disconnected, [&ended] { ended = true; });
        socket->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        spinUntil([&] { return ended || socket->state() == QAbstractSocket::ConnectedState; }, 5000);
        // Dropping the connection stops later disconnects from writing to the local variable after
        // it has gone.
        QObject::disconnect(watch);
        return socket->state() == QAbstractSocket::ConnectedState;
    }

    bool receivedType(const QString& type) const
    {
        for (const QString& text : received) {
            // A text that is not a JSON object yields an empty type and never matches.
            if (QJsonDocument::fromJson(text.toUtf8()).object().value("type").toString() == type) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<QWebSocket> socket;
    QStringList received;
};

// Sends raw bytes and returns everything the server sent before it closed the connection.
QByteArray exchange(quint16 port, const QByteArray& request)
{
    // Reads until the server closes the connection; the final readAll picks up bytes that arrived
    // with the close. If the server never closes, it returns what came within spinUntil's ten
    // seconds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    EXPECT_TRUE(socket.waitForConnected(5000));
    socket.write(request);
    QByteArray reply;
    spinUntil([&] {
        reply += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return reply + socket.readAll();
}

QByteArray upgradeRequest(const QByteArray& originLine)
{
    // A complete handshake; originLine must be empty or end with CRLF, and the final CRLF ends the
    // head. The Host value is fixed text, not the listening port.
    return "GET / HTTP/1.1\r\nHost: 127.0.0.1:9876\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
        + originLine + "\r\n";
}

QJsonObject statusOf(quint16 port)
{
    const QByteArray reply = exchange(port, "GET /status HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n")) << reply.toStdString();
    // The body after the first blank line is parsed; a non-200 reply is reported above but still
    // parsed.
    return QJsonDocument::fromJson(reply.mid(reply.indexOf("\r\n\r\n") + 4)).object();
}

class BridgeServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WebSocketBridgeService* bridge = &bridge_;
        QObject::connect(bridge, &WebSocketBridgeService::toolChangeRequested,
            [this](const QString& tool) { calls << "tool " + tool; });
        QObject::connect(bridge, &WebSocketBridgeService::colorChangeRequested,
            [this](QRgb colour) { calls << QStringLiteral("colour %1").arg(colour, 0, 16); });
        QObject::connect(bridge, &WebSocketBridgeService::undoRequested, [this] { calls << "undo"; });
        QObject::connect(bridge, &WebSocketBridgeService::redoRequested, [this] { calls << "redo"; });
        QObject::connect(bridge, &WebSocketBridgeService::clearRequested, [this] { calls << "clear"; });
        QObject::connect(
            bridge, &WebSocketBridgeService::openSettingsRequested, [this] { calls << "settings"; });
        // A failed start stops the test before port_ is used.
        ASSERT_TRUE(bridge_.start());
        port_ = bridge_.serverPort();
    }

    std::unique_ptr<Peer> connectPeer()
    {
        auto peer = std::make_unique<Peer>();
        EXPECT_TRUE(peer->open(port_));
        EXPECT_TRUE(spinUntil([&] { return peer->receivedType("init"); }));
        return peer;
    }

    test::LogCapture log_;
    // Port 0 lets the system choose a free port; SetUp reads it back from serverPort.
    WebSocketBridgeService bridge_ { 0 };
    quint16 port_ = 0;
    QStringList calls;
};

TEST_F(BridgeServiceTest, StartsOnceAndStopClosesEveryPeer)
{
    QSignalSpy changes(&bridge_, &WebSocketBridgeService::changed);
    // A second start succeeds without starting again, so the start line is logged once.
    EXPECT_TRUE(bridge_.start());
    EXPECT_EQ(log_.linesStartingWith("[WebSocketBridge] Server started on ").size(), 1);
    EXPECT_TRUE(log_.lines().contains(
        QStringLiteral("[WebSocketBridge] Server started on ws://127.0.0.1:%1").arg(port_)));

    auto first = connectPeer();
    auto second = connectPeer();
    EXPECT_EQ(bridge_.connectedClients(), 2);
    EXPECT_TRUE(log_.lines().contains("[WebSocketBridge] Extension connected. Total: 2"));
    const QJsonObject init = QJsonDocument::fromJson(first->received.first().toUtf8()).object();
    EXPECT_EQ(init.value("tool").toString(), QStringLiteral("freehand"));
    // 4294901760 is 0xFFFF0000, the default colour sent in init.
    EXPECT_EQ(init.value("color").toInteger(), 4294901760);
    EXPECT_EQ(init.value("strokeWidth").toDouble(), 3.0);
    EXPECT_FALSE(init.value("browserDrawMode").toBool(true));

    // Counts and the log update as soon as stop returns, while the peers see the close only later,
    // hence the spin.
    bridge_.stop();
    EXPECT_FALSE(bridge_.isRunning());
    EXPECT_EQ(bridge_.connectedClients(), 0);
    EXPECT_TRUE(log_.lines().contains("[WebSocketBridge] Server stopped"));
    EXPECT_TRUE(spinUntil([&] {
        return first->socket->state() == QAbstractSocket::UnconnectedState
            && second->socket->state() == QAbstractSocket::UnconnectedState;
    }));
    // The redundant start emitted no changed signal.
    EXPECT_EQ(changes.size(), 3); // two connects and the stop
    QTcpSocket probe;
    probe.connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
    // Nothing listens after stop, so the probe cannot connect.
    EXPECT_FALSE(probe.waitForConnected(1000));
}

TEST(BridgeLifecycleTest, PortTakenLeavesItStoppedUntilTheSettingAsksAgain)
{
    test::LogCapture log;
    // The blocker holds a port, so the bridge's listen on that port fails.
    auto blocker = std::make_unique<QTcpServer>();
    ASSERT_TRUE(blocker->listen(QHostAddress(QHostAddress::LocalHost), 0));
    WebSocketBridgeService bridge(blocker->serverPort());
    QSignalSpy changes(&bridge, &WebSocketBridgeService::changed);

    // Following an enabled setting tries to start; the failure emits changed once and logs the
    // error.
    bridge.followSetting(true);
    EXPECT_FALSE(bridge.isRunning());
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(log.linesStartingWith("[WebSocketBridge] Failed to start server: ").size(), 1);

    // Once the port is free, the same setting retries. Repeating true or false afterwards logs no
    // second start or stop.
    blocker.reset();
    bridge.followSetting(true);
    EXPECT_TRUE(bridge.isRunning());
    bridge.followSetting(true);
    EXPECT_EQ(log.linesStartingWith("[WebSocketBridge] Server started on ").size(), 1);
    bridge.followSetting(false);
    EXPECT_FALSE(bridge.isRunning());
    bridge.followSetting(false);
    EXPECT_EQ(log.linesStartingWith("[WebSocketBridge] Server stopped").size(), 1);
    EXPECT_TRUE(bridge.start());
}

TEST_F(BridgeServiceTest, StatusAndOptionsAreAnsweredOnAnyPath)
{
    // The request path is /status, but any path gives this reply; the body matches statusBody with
    // no peers.
    EXPECT_EQ(statusOf(port_),
        QJsonObject({ { "status", "ok" }, { "app", "Pennoxa" }, { "browserDrawMode", false },
            { "connectedClients", 0 } }));
    auto peer = connectPeer();
    EXPECT_EQ(statusOf(port_).value("connectedClients").toInt(), 1);

    // An OPTIONS request on an arbitrary path with an extension origin gets a 200 that names it,
    // an empty body and a close.
    const QByteArray options = exchange(port_, "OPTIONS /x HTTP/1.1\r\nOrigin: moz-extension://id\r\n\r\n");
    EXPECT_TRUE(options.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(options.contains("Access-Control-Allow-Origin: moz-extension://id\r\n"));
    EXPECT_TRUE(options.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
}

TEST_F(BridgeServiceTest, UpgradesFromAnythingButAnExtensionGet403AndNoSocket)
{
    const QByteArray refusedOrigins[] = { "", "Origin: https://example.com\r\n", "Origin: null\r\n",
        "Origin: chrome-extension://a\r\nOrigin: https://example.com\r\n" };
    // Each refused origin gets exactly the 403 bytes and a closed connection, with no web socket
    // created.
    for (const QByteArray& origin : refusedOrigins) {
        EXPECT_EQ(exchange(port_, upgradeRequest(origin)),
            QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"))
            << origin.toStdString();
    }
    Peer page(QStringLiteral("https://example.com"));
    // A Qt client with a web origin is refused and never receives init.
    EXPECT_FALSE(page.open(port_));
    EXPECT_TRUE(page.received.isEmpty());

    const QByteArray accepted
        = exchange(port_, upgradeRequest("Origin: " + extensionOrigin.toUtf8() + "\r\n"));
    EXPECT_TRUE(accepted.startsWith("HTTP/1.1 101")) << accepted.toStdString();
    // Only the accepted raw handshake counts; the refused ones and the page logged no connection.
    EXPECT_EQ(log_.linesStartingWith("[WebSocketBridge] Extension connected").size(), 1);
}

TEST_F(BridgeServiceTest, AHandshakeQtRefusesIsLoggedAndAddsNoPeer)
{
    // The origin passes, but the missing Sec-WebSocket-Key makes Qt's own handshake fail. That
    // failure is logged after the reply is sent, hence the spin.
    const QByteArray withoutKey
        = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
          "Sec-WebSocket-Version: 13\r\nOrigin: "
        + extensionOrigin.toUtf8() + "\r\n\r\n";
    const QByteArray reply = exchange(port_, withoutKey);
    EXPECT_FALSE(reply.startsWith("HTTP/1.1 101")) << reply.toStdString();
    EXPECT_TRUE(
        spinUntil([&] { return log_.linesStartingWith("[WebSocketBridge] Upgrade failed: ").size() == 1; }));
    EXPECT_EQ(bridge_.connectedClients(), 0);
    // A valid peer still connects after the failed handshake.
    auto peer = connectPeer();
    EXPECT_EQ(bridge_.connectedClients(), 1);
}

TEST_F(BridgeServiceTest, MessagesReachTheCallbacksInOrderAndPingIsAnswered)
{
    auto peer = connectPeer();
    // The ping is sent last, so once the pong arrives the six earlier frames have already been
    // handled in order.
    for (const char* message : { R"({"type":"toolChange","tool":"highlighter"})",
             R"({"type":"colorChange","color":4278255360})", R"({"type":"undo"})", R"({"type":"redo"})",
             R"({"type":"clear"})", R"({"type":"openSettings"})", R"({"type":"ping"})" }) {
        peer->socket->sendTextMessage(QString::fromUtf8(message));
    }
    ASSERT_TRUE(spinUntil([&] { return peer->receivedType("pong"); }));
    EXPECT_EQ(
        calls, QStringList({ "tool highlighter", "colour ff00ff00", "undo", "redo", "clear", "settings" }));
    EXPECT_TRUE(log_.lines().contains("[WebSocketBridge] Color changed from extension: 4278255360"));
}

TEST_F(BridgeServiceTest, MalformedAndBinaryFramesNeverCloseThePeerNorReachACallback)
{
    auto peer = connectPeer();
    // Six kinds of bad text, including an empty frame, cycled to 1000 frames; each logs one parse
    // error.
    const QString junk[] = { "{", "[]", R"({"type":"colorChange","color":"red"})", R"({"type":3})", "",
        R"({"type":"toolChange"})" };
    for (int i = 0; i < 1000; ++i) {
        peer->socket->sendTextMessage(junk[i % std::size(junk)]);
    }
    // A binary frame is neither dispatched nor logged as a parse error, so calls stays empty and
    // the count stays 1000.
    peer->socket->sendBinaryMessage(QByteArray(R"({"type":"undo"})"));
    peer->socket->sendTextMessage(R"({"type":"ping"})");
    ASSERT_TRUE(spinUntil([&] { return peer->receivedType("pong"); }));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
    EXPECT_EQ(bridge_.connectedClients(), 1);
    EXPECT_EQ(log_.linesStartingWith("[WebSocketBridge] Message parse error: ").size(), 1000);
    peer->socket->sendTextMessage(R"({"type":"undo"})");
    // A valid frame after all the junk still reaches its callback.
    EXPECT_TRUE(spinUntil([&] { return calls == QStringList { "undo" }; }));
}

TEST_F(BridgeServiceTest, AnOversizedFrameClosesOnlyItsPeer)
{
    auto big = connectPeer();
    auto small = connectPeer();
    // ASCII characters, so the frame is one byte over the limit.
    big->socket->sendTextMessage(QString(WebSocketBridgeService::maxMessageSize + 1, QLatin1Char('x')));
    EXPECT_TRUE(spinUntil([&] { return big->socket->state() == QAbstractSocket::UnconnectedState; }));
    // Only the oversized frame's peer is dropped; the other stays and the error is logged once.
    EXPECT_TRUE(spinUntil([&] { return bridge_.connectedClients() == 1; }));
    EXPECT_EQ(log_.linesStartingWith("[WebSocketBridge] Client error: ").size(), 1);

    small->socket->sendTextMessage(R"({"type":"ping"})");
    EXPECT_TRUE(spinUntil([&] { return small->receivedType("pong"); }));
    // Exactly the limit is still a message.
    small->socket->sendTextMessage(QString(WebSocketBridgeService::maxMessageSize, QLatin1Char(' ')));
    // The frame of spaces reaches parsing but runs nothing, so redo is the only call.
    small->socket->sendTextMessage(R"({"type":"redo"})");
    EXPECT_TRUE(spinUntil([&] { return calls == QStringList { "redo" }; }));
}

TEST_F(BridgeServiceTest, ThePeerOverTheLimitIsRefused)
{
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < WebSocketBridgeService::maxClients; ++i) {
        peers.push_back(connectPeer());
    }
    EXPECT_EQ(bridge_.connectedClients(), WebSocketBridgeService::maxClients);
    // The next handshake gets 503, the refusal is logged, and the client count is unchanged.
    const QByteArray refused
        = exchange(port_, upgradeRequest("Origin: " + extensionOrigin.toUtf8() + "\r\n"));
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 503")) << refused.toStdString();
    EXPECT_EQ(log_.linesStartingWith("[WebSocketBridge] Too many clients").size(), 1);
    EXPECT_EQ(bridge_.connectedClients(), WebSocketBridgeService::maxClients);

    // Destroying the last Peer closes its socket, freeing one slot.
    peers.pop_back();
    EXPECT_TRUE(
        spinUntil([&] { return bridge_.connectedClients() == WebSocketBridgeService::maxClients - 1; }));
    // The expected total of 15 is maxClients - 1, so this line assumes maxClients is 16.
    EXPECT_TRUE(log_.lines().contains("[WebSocketBridge] Extension disconnected. Total: 15"));
    // The freed slot can be taken again.
    peers.push_back(connectPeer());
}

TEST_F(BridgeServiceTest, APeerThatStopsAnsweringPingsIsDropped)
{
    bridge_.setIdleInterval(200ms);
    auto alive = connectPeer(); // answers pings as browsers do
    // A raw socket that completes the handshake but never reads or answers frames, so the server's
    // pings go unanswered.
    QTcpSocket mute;
    mute.connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
    ASSERT_TRUE(mute.waitForConnected(5000));
    mute.write(upgradeRequest("Origin: " + extensionOrigin.toUtf8() + "\r\n"));
    ASSERT_TRUE(spinUntil([&] { return bridge_.connectedClients() == 2; }));

    EXPECT_TRUE(spinUntil([&] { return mute.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(log_.lines().contains("[WebSocketBridge] Client error: no answer to ping"));
    // Spinning for several idle intervals shows the answering peer is kept, not just dropped
    // later.
    spinFor(1000);
    EXPECT_EQ(bridge_.connectedClients(), 1);
    EXPECT_EQ(alive->socket->state(), QAbstractSocket::ConnectedState);
}

TEST_F(BridgeServiceTest, RequestHeadsAreBoundedInSizeAndTime)
{
    bridge_.setRequestTimeout(100ms);
    // The head never ends and exceeds the size limit, which gives 431.
    const QByteArray huge
        = "GET / HTTP/1.1\r\nX: " + QByteArray(WebSocketBridgeService::maxRequestHeadSize, 'a');
    EXPECT_TRUE(exchange(port_, huge).startsWith("HTTP/1.1 431 "));
    // Bytes that do not form an HTTP request line give 400.
    EXPECT_TRUE(exchange(port_, "\x16\x03\x01 binary\r\n\r\n").startsWith("HTTP/1.1 400 "));

    QTcpSocket slow;
    slow.connectToHost(QHostAddress(QHostAddress::LocalHost), port_);
    ASSERT_TRUE(slow.waitForConnected(5000));
    // A head that never finishes is closed once the 100 ms request timeout passes, and the server
    // keeps answering afterwards.
    slow.write("GET / HTTP/1.1\r\nHost:");
    EXPECT_TRUE(spinUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_EQ(statusOf(port_).value("status").toString(), QStringLiteral("ok"));
}

TEST_F(BridgeServiceTest, DisposeDropsCallbacksAndListeners)
{
    int notified = 0;
    QObject::connect(&bridge_, &WebSocketBridgeService::changed, [&] { ++notified; });
    // dispose emits changed once, then disconnects the handlers connected before it.
    bridge_.dispose();
    EXPECT_EQ(notified, 1);
    // A direct emit after dispose reaches none of the recording lambdas.
    Q_EMIT bridge_.undoRequested();
    EXPECT_TRUE(calls.isEmpty());
    // A start after dispose emits nothing to the earlier handler, so notified stays 1.
    bridge_.start();
    EXPECT_EQ(notified, 1);
}

} // namespace

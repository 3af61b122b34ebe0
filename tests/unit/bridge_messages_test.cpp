/*
 * Exercises the message and HTTP helpers behind the browser bridge with no socket involved.
 * BridgeMessages::handleMessage turns one incoming text frame into a BridgeCommand holding an
 * action, its arguments and a log line, and the outgoing builders produce the init, status and
 * pong texts. BridgeHttp::parseHead classifies raw request bytes, route picks a reply kind from
 * the parsed head, and the response builders produce the bytes sent back. Each test runs a table
 * of literal inputs, so the tables record which shapes are accepted and rejected and the exact log
 * text for each.
 */
#include "services/BridgeHttp.h"
#include "services/BridgeMessages.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace pennoxa;
using Action = BridgeCommand::Action;

namespace {

// One table row; a logLine of "" means the command's log line must be empty.
struct MessageCase {
    const char* frame;
    Action action;
    const char* logLine; // "" when nothing is logged
};

// Frames that are only logged yield Action::none with a log line. An unknown tool name still
// yields toolChange. Type matching is case sensitive, so "Undo" is unknown. A missing or null type
// prints as null. Extra fields are ignored, a non-string url is printed as compact JSON, and a
// string scrollY is printed as it came.
TEST(BridgeMessagesTest, EachMessageYieldsItsActionAndLogLine)
{
    const MessageCase cases[] = {
        { R"({"type":"ping"})", Action::pong, "" },
        { R"({"type":"pageInfo","url":"https://a.example/x","scrollY":120.5})", Action::none,
            "[WebSocketBridge] Page info: https://a.example/x scroll: 120.5" },
        { R"({"type":"pageInfo"})", Action::none, "[WebSocketBridge] Page info: null scroll: null" },
        { R"({"type":"pageInfo","url":{"a":[1]},"scrollY":"far"})", Action::none,
            R"([WebSocketBridge] Page info: {"a":[1]} scroll: far)" },
        { R"({"type":"browserFocus","focused":true})", Action::none, "[WebSocketBridge] browserFocus: true" },
        { R"({"type":"browserFocus","focused":false})", Action::none,
            "[WebSocketBridge] browserFocus: false" },
        { R"({"type":"extensionReady"})", Action::none, "[WebSocketBridge] Extension reports ready" },
        { R"({"type":"toolChange","tool":"highlighter"})", Action::toolChange,
            "[WebSocketBridge] Tool changed from extension: highlighter" },
        { R"({"type":"toolChange","tool":"no such tool"})", Action::toolChange,
            "[WebSocketBridge] Tool changed from extension: no such tool" },
        { R"({"type":"colorChange","color":4278255360})", Action::colorChange,
            "[WebSocketBridge] Color changed from extension: 4278255360" },
        { R"({"type":"undo"})", Action::undo, "[WebSocketBridge] Undo from extension" },
        { R"({"type":"redo"})", Action::redo, "[WebSocketBridge] Redo from extension" },
        { R"({"type":"clear"})", Action::clear, "[WebSocketBridge] Clear from extension" },
        { R"({"type":"openSettings","extra":[1,2]})", Action::openSettings,
            "[WebSocketBridge] Open settings from extension" },
        { R"({"type":"draw"})", Action::none, "[WebSocketBridge] Unknown message type: draw" },
        { R"({"type":"Undo"})", Action::none, "[WebSocketBridge] Unknown message type: Undo" },
        { R"({})", Action::none, "[WebSocketBridge] Unknown message type: null" },
        { R"({"type":null})", Action::none, "[WebSocketBridge] Unknown message type: null" },
    };
    // Both fields are checked per row, with the frame streamed so a failure names its input.
    for (const auto& [frame, action, logLine] : cases) {
        const BridgeCommand command = BridgeMessages::handleMessage(frame);
        EXPECT_EQ(command.action, action) << frame;
        EXPECT_EQ(command.logLine.toStdString(), logLine) << frame;
    }
}

TEST(BridgeMessagesTest, ToolAndColourArgumentsAreCarried)
{
    // The tool name is carried verbatim even though it is not checked against known tools.
    EXPECT_EQ(BridgeMessages::handleMessage(R"({"type":"toolChange","tool":"laserPointer"})").tool,
        QStringLiteral("laserPointer"));
    // Signed and unsigned forms of one ARGB value are the same colour.
    const std::pair<const char*, QRgb> colours[] = {
        { R"({"type":"colorChange","color":4294901760})", 0xFFFF0000u },
        { R"({"type":"colorChange","color":-65536})", 0xFFFF0000u },
        { R"({"type":"colorChange","color":0})", 0u },
        { R"({"type":"colorChange","color":4294967296})", 0u },
    };
    // The rows show only the low 32 bits count. -65536 as a signed 32-bit value is 0xFFFF0000, the
    // same as 4294901760, and 4294967296 is 2^32, which wraps to 0.
    for (const auto& [frame, colour] : colours) {
        const BridgeCommand command = BridgeMessages::handleMessage(frame);
        EXPECT_EQ(command.action, Action::colorChange) << frame;
        EXPECT_EQ(command.color, colour) << frame;
    }
}

// Every frame here must yield no action and a log line with the parse-error prefix. That covers
// empty or trailing text, top levels that are not objects, and a type that is not a string. It
// also covers colorChange without an integer color (1.5 is refused), toolChange without a string
// tool, and browserFocus without a boolean focused. Bytes after the object (a NUL), invalid UTF-8
// and very deep nesting are refused too.
TEST(BridgeMessagesTest, MalformedInputIsAParseErrorThatRunsNothing)
{
    // 100000 levels, far past the depth bound that the next test pins at 32.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    const QByteArray frames[] = {
        "",
        "not json",
        "{\"type\":\"undo\"",
        "{\"type\":\"undo\"} {}",
        "[\"undo\"]",
        "\"undo\"",
        "42",
        "null",
        R"({"type":7})",
        R"({"type":["undo"]})",
        R"({"type":"colorChange","color":"red"})",
        R"({"type":"colorChange","color":1.5})",
        R"({"type":"colorChange"})",
        R"({"type":"toolChange","tool":3})",
        R"({"type":"toolChange"})",
        R"({"type":"browserFocus","focused":"yes"})",
        R"({"type":"browserFocus"})",
        QByteArray("{\"type\":\"undo\"}\0", 16),
        "\xff\xfe{}",
        deep,
    };
    // Only the first 60 bytes are printed, which keeps a failure on the deep frame readable.
    for (const QByteArray& frame : frames) {
        const BridgeCommand command = BridgeMessages::handleMessage(frame);
        EXPECT_EQ(command.action, Action::none) << frame.left(60).toStdString();
        EXPECT_TRUE(command.logLine.startsWith(QStringLiteral("[WebSocketBridge] Message parse error: ")))
            << command.logLine.toStdString();
    }
}

TEST(BridgeMessagesTest, NestingIsBoundedOutsideStringsOnly)
{
    // The object is one level, so 31 arrays inside reach the limit of 32 and one more passes it.
    const auto pageInfoNested = [](int arrays) {
        // With n arrays the url value sits n levels inside the outer object, so the total depth is
        // n + 1.
        return R"({"type":"pageInfo","url":)" + QByteArray(arrays, '[') + QByteArray(arrays, ']') + "}";
    };
    // 31 arrays make a depth of 32, which is still accepted and logged with the url's brackets.
    EXPECT_TRUE(BridgeMessages::handleMessage(pageInfoNested(31))
                    .logLine.startsWith("[WebSocketBridge] Page info: [["));
    // 32 arrays make a depth of 33, which gives the parse error that names the limit.
    EXPECT_TRUE(BridgeMessages::handleMessage(pageInfoNested(32))
                    .logLine.startsWith("[WebSocketBridge] Message parse error: nesting deeper than 32"));

    // The brackets sit inside a string that opens with an escaped quote. Depth counting must
    // therefore follow string and escape state, or this valid toolChange would be refused.
    const QByteArray bracketsInText
        = R"({"type":"toolChange","tool":"\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["})";
    EXPECT_EQ(BridgeMessages::handleMessage(bracketsInText).action, Action::toolChange);
}

TEST(BridgeMessagesTest, PeerTextCannotForgeALogLine)
{
    // The tool text contains a newline followed by another component's log tag.
    const BridgeCommand command
        = BridgeMessages::handleMessage(R"({"type":"toolChange","tool":"pen\n[OverlayScreen] forged"})");
    // The log line must stay one line, so peer text cannot start a second log entry.
    EXPECT_FALSE(command.logLine.contains(QLatin1Char('\n')));
    // The argument itself is kept unchanged; only the log text differs.
    EXPECT_EQ(command.tool, QStringLiteral("pen\n[OverlayScreen] forged"));
}

TEST(BridgeMessagesTest, OutgoingMessagesHaveTheirFields)
{
    const QJsonObject init
        = QJsonDocument::fromJson(BridgeMessages::initMessage(false, "freehand", 0xFFFF0000u, 3.0)).object();
    EXPECT_EQ(init.value("type").toString(), QStringLiteral("init"));
    // toBool(true) makes a missing key fail the check instead of passing as false.
    EXPECT_EQ(init.value("browserDrawMode").toBool(true), false);
    EXPECT_EQ(init.value("tool").toString(), QStringLiteral("freehand"));
    // The colour is written as an unsigned number, so 0xFFFF0000 appears as 4294901760 and not as
    // a negative value.
    EXPECT_EQ(init.value("color").toInteger(), 4294901760);
    EXPECT_EQ(init.value("strokeWidth").toDouble(), 3.0);
    // The status body is compared byte for byte, so key order and spacing are fixed.
    EXPECT_EQ(BridgeMessages::statusBody(false, 2),
        QByteArray(R"({"status":"ok","app":"Pennoxa","browserDrawMode":false,"connectedClients":2})"));
    EXPECT_EQ(BridgeMessages::pongMessage(), QByteArray(R"({"type":"pong"})"));
}

// Parses with an 8192-byte limit and expects a complete head. It still returns the head on
// failure, so the caller's own check also runs.
HttpRequestHead headOf(const QByteArray& text)
{
    const auto parsed = BridgeHttp::parseHead(text, 8192);
    EXPECT_EQ(parsed.state, BridgeHttp::HeadState::complete) << text.toStdString();
    return parsed.head;
}

TEST(BridgeHttpTest, RequestsAreRoutedByMethodUpgradeAndOrigin)
{
    using Route = BridgeHttp::Route;
    const QByteArray upgrade
        = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    // OPTIONS is routed to options whatever its origin. A plain GET or POST, with any path or
    // body, goes to status. An upgrade needs exactly one Origin of chrome-extension, moz-extension
    // or safari-web-extension, in any case, followed by "://" and a non-empty id. No origin, a web
    // origin, "null", an empty id, a missing "://", the name used as a host, or a second Origin
    // all give forbidden.
    const std::pair<QByteArray, Route> cases[] = {
        { "OPTIONS / HTTP/1.1\r\nOrigin: https://evil.example\r\n\r\n", Route::options },
        { "GET / HTTP/1.1\r\n\r\n", Route::status },
        { "POST /anything?x=1 HTTP/1.0\r\nContent-Length: 3\r\n\r\nabc", Route::status },
        { upgrade + "Origin: chrome-extension://abcdefghijklmnop\r\n\r\n", Route::upgrade },
        { upgrade + "Origin: moz-extension://0f1e2d3c-aaaa-bbbb\r\n\r\n", Route::upgrade },
        { upgrade + "Origin: safari-web-extension://ABCDEF\r\n\r\n", Route::upgrade },
        { upgrade + "Origin: CHROME-EXTENSION://abc\r\n\r\n", Route::upgrade },
        { upgrade + "\r\n", Route::forbidden },
        { upgrade + "Origin: https://example.com\r\n\r\n", Route::forbidden },
        { upgrade + "Origin: null\r\n\r\n", Route::forbidden },
        { upgrade + "Origin: chrome-extension://\r\n\r\n", Route::forbidden },
        { upgrade + "Origin: chrome-extension\r\n\r\n", Route::forbidden },
        { upgrade + "Origin: http://chrome-extension.example\r\n\r\n", Route::forbidden },
        { upgrade + "Origin: chrome-extension://abc\r\nOrigin: https://evil.example\r\n\r\n",
            Route::forbidden },
        { "GET / HTTP/1.1\nupgrade: h2c, WebSocket\nOrigin: https://evil.example\n\n", Route::forbidden },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(BridgeHttp::route(headOf(text)), expected) << text.toStdString();
    }
}

TEST(BridgeHttpTest, HeadsThatAreUnfinishedBrokenOrTooLongAreToldApart)
{
    using State = BridgeHttp::HeadState;
    // With a 100-byte limit, an empty head or one lacking the blank line is incomplete. A request
    // line without three parts or with a non-HTTP version is malformed. A header with no colon, an
    // empty name or a lone CR inside its value is malformed. Over 100 bytes is tooLarge whether or
    // not the head has ended, so size is checked before waiting for the end.
    const std::pair<QByteArray, State> cases[] = {
        { "", State::incomplete },
        { "GET / HTTP/1.1\r\nHost: x\r\n", State::incomplete },
        { "GET / HTTP/1.1\r\nHost: x\r\n\r\n", State::complete },
        { "GARBAGE\r\n\r\n", State::malformed },
        { "GET / SMTP/1.0\r\n\r\n", State::malformed },
        { "GET / HTTP/1.1\r\nno colon here\r\n\r\n", State::malformed },
        { "GET / HTTP/1.1\r\n: empty name\r\n\r\n", State::malformed },
        { "GET / HTTP/1.1\r\nOrigin: chrome-extension://a\rInjected: 1\r\n\r\n", State::malformed },
        { "GET / HTTP/1.1\r\nX: " + QByteArray(200, 'a') + "\r\n\r\n", State::tooLarge },
        { "GET / HTTP/1.1\r\nX: " + QByteArray(200, 'a'), State::tooLarge },
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(BridgeHttp::parseHead(text, 100).state, expected) << text.left(60).toStdString();
    }
}

TEST(BridgeHttpTest, OnlyAnExtensionOriginIsNamedInTheCorsHeaders)
{
    // statusBody arguments are browser draw mode and the connected client count.
    const QByteArray body = BridgeMessages::statusBody(false, 0);
    const QByteArray fromExtension
        = BridgeHttp::statusResponse(headOf("GET / HTTP/1.1\r\nOrigin: moz-extension://abc\r\n\r\n"), body);
    EXPECT_TRUE(fromExtension.startsWith("HTTP/1.1 200 OK\r\n"));
    // The allowed origin echoes the request's extension origin rather than a wildcard.
    EXPECT_TRUE(fromExtension.contains("\r\nAccess-Control-Allow-Origin: moz-extension://abc\r\n"));
    EXPECT_TRUE(fromExtension.contains("\r\nAccess-Control-Allow-Methods: GET, OPTIONS\r\n"));
    EXPECT_TRUE(fromExtension.contains("\r\nAccess-Control-Allow-Headers: Content-Type, Authorization\r\n"));
    EXPECT_TRUE(fromExtension.contains("\r\nContent-Type: application/json; charset=utf-8\r\n"));
    // The body follows the blank line that ends the headers, unchanged.
    EXPECT_TRUE(fromExtension.endsWith("\r\n\r\n" + body));

    const QByteArray fromPage
        = BridgeHttp::statusResponse(headOf("GET / HTTP/1.1\r\nOrigin: https://evil.example\r\n\r\n"), body);
    // A web page's origin gets no Allow-Origin header at all, nor does an OPTIONS request without
    // Origin.
    EXPECT_FALSE(fromPage.contains("Access-Control-Allow-Origin"));
    EXPECT_FALSE(BridgeHttp::optionsResponse(headOf("OPTIONS / HTTP/1.1\r\n\r\n")).contains("Allow-Origin"));
    EXPECT_EQ(BridgeHttp::forbiddenResponse(),
        QByteArray("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"));
}

} // namespace

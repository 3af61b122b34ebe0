/*
 * Tests the line protocol of the local command socket. parseRequest accepts only a JSON object
 * whose actions list holds a bounded number of short string ids, and requestLine, resultsLine and
 * errorLine write lines that the matching parser reads back. CommandServer listens in SetUp on a
 * socket inside a temporary folder, with a runner that records each id and reports color_3 as
 * disabled; ask() plays the client. Other tests check the folder's permissions, the per-user
 * check, and oversized and unfinished requests.
 */
#include "screens/CommandCatalogue.h"
#include "services/CommandRequest.h"
#include "services/CommandServer.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace pennoxa;
namespace request = pennoxa::command_request;

namespace {

struct RequestCase {
    const char* name;
    QByteArray line;
    QStringList actions; // empty: refused
};

TEST(CommandRequestTest, OnlyAShortListOfShortIdsIsARequest)
{
    // maxActions copies followed by one more make the list one over the limit.
    const QByteArray many
        = "{\"actions\":[" + QByteArray("\"undo\",").repeated(request::maxActions) + "\"undo\"]}";
    const RequestCase cases[] = {
        { "two actions", R"({"actions":["undo","clear"]})", { "undo", "clear" } },
        { "other keys are ignored", R"({"v":1,"actions":["redo"]})", { "redo" } },
        { "empty list", R"({"actions":[]})", {} },
        { "not a list", R"({"actions":"undo"})", {} },
        { "not strings", R"({"actions":[1]})", {} },
        { "not an object", R"(["undo"])", {} },
        { "no actions", R"({})", {} },
        { "too many", many, {} },
        { "too long an id", "{\"actions\":[\"" + QByteArray(100, 'a') + "\"]}", {} },
        { "too long a line", "{\"actions\":[\"undo\"]}" + QByteArray(request::maxRequestSize, ' '), {} },
        { "deep nesting", QByteArray(100, '[') + QByteArray(100, ']'), {} },
        { "NUL byte", QByteArray("{\"actions\":[\"undo\"]}\0", 21), {} },
        { "not JSON", "undo", {} },
    };
    for (const RequestCase& entry : cases) {
        const request::Request parsed = request::parseRequest(entry.line);
        EXPECT_EQ(parsed.actions, entry.actions) << entry.name;
        // A refused request has an empty actions list and a non-empty error, and an accepted one
        // has no error; this checks that link for each case.
        EXPECT_EQ(parsed.error.isEmpty(), !entry.actions.isEmpty()) << entry.name;
    }
    // What the client writes, the server reads.
    const QByteArray line = request::requestLine({ "tool_freehand", "undo" });
    ASSERT_TRUE(line.endsWith('\n'));
    // requestLine ends its line with a newline; parseRequest is given the line without it.
    EXPECT_EQ(request::parseRequest(line.chopped(1)).actions, (QStringList { "tool_freehand", "undo" }));
    EXPECT_EQ(request::parseReply(request::resultsLine({ "done", "disabled" }).chopped(1)).results,
        (QStringList { "done", "disabled" }));
    EXPECT_EQ(request::parseReply(request::errorLine("refused").chopped(1)).error, QStringLiteral("refused"));
    EXPECT_FALSE(request::parseReply("garbage").error.isEmpty());
}

TEST(CommandCatalogueTest, MistypedIdsPointAtTheNearestCommands)
{
    // value(0) returns an empty string on an empty list, so a miss fails the comparison instead of
    // reading past the end.
    EXPECT_EQ(closestCommandIds(QStringLiteral("undoo")).value(0), QStringLiteral("undo"));
    EXPECT_EQ(closestCommandIds(QStringLiteral("tool_fre")).value(0), QStringLiteral("tool_freehand"));
    EXPECT_TRUE(closestCommandIds(QStringLiteral("screenshot")).contains(QStringLiteral("screenshot_full")));
    EXPECT_TRUE(closestCommandIds(QStringLiteral("xyzzy-plugh")).isEmpty());
    // Every id is spelled once.
    QStringList ids;
    for (const Command& command : commandCatalogue()) {
        EXPECT_FALSE(ids.contains(QString::fromLatin1(command.id))) << command.id;
        ids.append(QString::fromLatin1(command.id));
    }
}

class CommandServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The socket sits two folders below the temporary directory, and those folders do not
        // exist yet, so listen() has to create them; nullopt means it succeeded.
        path_ = dir_.filePath(QStringLiteral("runtime/pennoxa/command.socket"));
        ASSERT_EQ(server_.listen(path_), std::nullopt);
    }

    // Sends one line and waits for the reply line (empty when the server closed without one).
    QByteArray ask(const QByteArray& line)
    {
        QLocalSocket socket;
        socket.connectToServer(path_);
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write(line);
        socket.flush();
        QByteArray reply;
        const QDeadlineTimer deadline(10000);
        // The server runs on this thread, so the loop must pump events or the server would never
        // accept or answer. It stops at the first newline, when the server closes the connection,
        // or after ten seconds.
        while (!reply.contains('\n') && socket.state() == QLocalSocket::ConnectedState
            && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            socket.waitForReadyRead(5);
            reply += socket.readAll();
        }
        reply += socket.readAll();
        return reply.trimmed();
    }

    QTemporaryDir dir_;
    QString path_;
    QStringList ran_;
    // Records each id in the order it runs and answers disabled only for color_3, so a reply shows
    // one result per action.
    CommandServer server_ { [this](const QString& id) {
        ran_.append(id);
        return id == QLatin1String("color_3") ? QStringLiteral("disabled") : QStringLiteral("done");
    } };
    test::LogCapture log_;
};

TEST_F(CommandServerTest, RunsTheActionsInOrderAndAnswersForEach)
{
    EXPECT_EQ(ask(request::requestLine({ "undo", "color_3", "clear" })),
        R"({"results":["done","disabled","done"]})");
    EXPECT_EQ(ran_, (QStringList { "undo", "color_3", "clear" }));
    // The socket's folder is private to this user.
    struct stat info { };
    ASSERT_EQ(
        stat(QFile::encodeName(dir_.filePath(QStringLiteral("runtime/pennoxa"))).constData(), &info), 0);
    // Only the owner's read, write and search bits may be set on the socket's folder.
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(CommandServerTest, MalformedOrOversizedRequestsRunNothing)
{
    EXPECT_TRUE(ask("{\"actions\":\"undo\"}\n").startsWith(R"({"error":)"));
    // The line has no newline and is 10 bytes over maxRequestSize, so the server must refuse it on
    // size before any line ends.
    EXPECT_TRUE(
        ask(QByteArray(request::maxRequestSize + 10, 'x')).startsWith(R"({"error":"request too long"})"));
    EXPECT_TRUE(ran_.isEmpty());
}

TEST_F(CommandServerTest, AnotherUsersRequestNeverReachesARunner)
{
    // Any uid other than the test's own makes the real peer count as another user.
    server_.setAllowedUid(getuid() + 1);
    const QByteArray reply = ask(request::requestLine({ "clear" }));
    EXPECT_TRUE(reply.contains("refused")) << reply.toStdString();
    EXPECT_TRUE(ran_.isEmpty());
    EXPECT_FALSE(
        log_.linesStartingWith(QStringLiteral("[Commands] Refused a request from another user")).isEmpty());
}

TEST_F(CommandServerTest, APeerThatNeverFinishesItsLineIsDropped)
{
    // With a 50 ms timeout, a request that never gets its closing bracket and newline makes the
    // server close the connection; the loop gives it up to ten seconds.
    server_.setRequestTimeout(std::chrono::milliseconds(50));
    QLocalSocket socket;
    socket.connectToServer(path_);
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("{\"actions\":[\"undo\"]");
    socket.flush();
    const QDeadlineTimer deadline(10000);
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        socket.waitForDisconnected(5);
    }
    EXPECT_EQ(socket.state(), QLocalSocket::UnconnectedState);
    EXPECT_TRUE(ran_.isEmpty());
}

} // namespace

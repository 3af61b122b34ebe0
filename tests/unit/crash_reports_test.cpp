/*
 * Tests the crash pipeline from crash to upload. A handler is installed in a child process that
 * really dies of a fatal signal, and the parent then reads the single report file left behind. The
 * parser keeps only known fields and bounds their size, and a report turns into an envelope. The
 * sender derives its endpoint from a DSN and talks to a tiny loopback HTTP server while the test
 * pumps the event loop until its finished signal arrives. Each sender test then checks which
 * report files were deleted or kept.
 */
#include "platform/CrashHandler.h"
#include "services/CrashReport.h"
#include "services/CrashReportSender.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace pennoxa;

namespace {

// Matches only crash-*.txt, so temporary .part files and anything else in the folder are not
// counted as reports.
QStringList reportsIn(const QString& folder)
{
    return QDir(folder).entryList({ QStringLiteral("crash-*.txt") }, QDir::Files);
}

// An unreadable or missing file gives an empty array, which the parser refuses, so the test fails
// on the parse rather than on the read.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ---------------------------------------------------------------------------------------------
// The handler, in a child process that really dies.

// Far beyond any stack; read at run time, so the compiler cannot tell the recursion never ends.
volatile long recursionLimit = 1L << 40;

// The callee gets this frame's address, so no compiler can turn the recursion into a loop.
[[gnu::noinline]] int overflowTheStack(volatile char* caller, long depth)
{
    // A kilobyte per frame uses the stack up after comparatively few calls.
    volatile char frame[1024];
    // Reading the caller's frame and writing this one keeps the volatile buffer in use at every
    // level.
    frame[0] = static_cast<char>(caller == nullptr ? 0 : caller[0] + 1);
    // Never reached in practice: the stack overflows long before, and the child dies of SIGSEGV.
    if (depth >= recursionLimit) {
        return frame[0];
    }
    // Adding frame[1] after the call leaves the call out of tail position, so each level keeps its
    // own frame.
    return overflowTheStack(frame, depth + 1) + frame[1];
}

// One fatal case: the signal name the report must carry, the signal the child must die of, and the
// function that brings it about.
struct CrashCase {
    const char* name;
    int signalNumber;
    void (*crash)();
};

class CrashHandlerTest : public ::testing::TestWithParam<CrashCase> { };

// A parseable report must name the signal and carry the version given to install. It also needs a
// valid ISO time and more than two frames, with no partly written file left next to it.
TEST_P(CrashHandlerTest, TheProcessDiesOfItsSignalLeavingOneReport)
{
    // A fresh temporary directory per case; the crash folder below it is not created by the test.
    QTemporaryDir state;
    const QString folder = state.path() + QStringLiteral("/pennoxa/crashes");
    const CrashCase& c = GetParam();
    // EXPECT_EXIT runs the block in a child process and passes only if that child is killed by the
    // expected signal; the parent then inspects the files it left.
    EXPECT_EXIT(
        {
            CrashHandler::install(folder, QStringLiteral("9.8.7"));
            c.crash();
        },
        ::testing::KilledBySignal(c.signalNumber), "");

    const QStringList reports = reportsIn(folder);
    // Exactly one file, so a handler that writes more than once for the same crash fails here.
    ASSERT_EQ(reports.size(), 1);
    const QByteArray text = readAll(folder + QLatin1Char('/') + reports.front());
    const auto report = CrashReport::parse(text);
    ASSERT_TRUE(report) << text.toStdString();
    EXPECT_EQ(report->signal, QString::fromLatin1(c.name));
    EXPECT_EQ(report->version, QStringLiteral("9.8.7"));
    EXPECT_TRUE(QDateTime::fromString(report->time, Qt::ISODate).isValid()) << report->time.toStdString();
    EXPECT_GT(report->frames.size(), 2) << text.toStdString();
    EXPECT_TRUE(QDir(folder).entryList({ QStringLiteral("*.part") }, QDir::Files).isEmpty());
}

// The last case provokes SIGSEGV through a real stack overflow; std::exit uses its result, so if
// the recursion ever returned the child would exit normally and the case would fail. Appending the
// index keeps the two SIGSEGV cases apart as test names.
INSTANTIATE_TEST_SUITE_P(Signals, CrashHandlerTest,
    ::testing::Values(CrashCase { "SIGSEGV", SIGSEGV, [] { std::raise(SIGSEGV); } },
        CrashCase { "SIGABRT", SIGABRT, [] { std::abort(); } },
        CrashCase { "SIGBUS", SIGBUS, [] { std::raise(SIGBUS); } },
        CrashCase { "SIGFPE", SIGFPE, [] { std::raise(SIGFPE); } },
        CrashCase { "SIGILL", SIGILL, [] { std::raise(SIGILL); } },
        // What unbounded recursion over hostile input once did: the handler needs a stack of its own.
        CrashCase { "SIGSEGV", SIGSEGV, [] { std::exit(overflowTheStack(nullptr, 0)); } }),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

// ---------------------------------------------------------------------------------------------
// Reading a report: only the known fields, bounded.

TEST(CrashReportTest, ReadsOnlyItsOwnFields)
{
    // The input carries an unknown field and absolute module paths; the parser must drop the field
    // and the directories.
    const QByteArray text = "signal: SIGBUS\nversion: 1.2.3\ntime: 2026-01-02T03:04:05Z\n"
                            "secret: the user's words\nbacktrace:\n"
                            "/home/alice/pennoxa/lib/libpennoxa_app.so(_ZN7pennoxa5crashEv+0x12) [0x7f0010]\n"
                            "/home/alice/pennoxa/bin/pennoxa(+0x1234) [0x55aa00]\n";
    const auto report = CrashReport::parse(text);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->signal, QStringLiteral("SIGBUS"));
    EXPECT_EQ(report->version, QStringLiteral("1.2.3"));
    EXPECT_EQ(report->time, QStringLiteral("2026-01-02T03:04:05Z"));
    // Each frame keeps only the last path component of its module, so the user's home directory
    // never reaches the report.
    EXPECT_EQ(report->frames,
        QStringList({ QStringLiteral("libpennoxa_app.so(_ZN7pennoxa5crashEv+0x12) [0x7f0010]"),
            QStringLiteral("pennoxa(+0x1234) [0x55aa00]") }));

    // A fixed id and time make the envelope text reproducible.
    const QByteArray envelope = report->toEnvelope(
        QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("2026-01-02T03:05:00Z"));
    // Neither the dropped field nor the user's directory name may appear anywhere in the envelope.
    EXPECT_FALSE(envelope.contains("user's words"));
    EXPECT_FALSE(envelope.contains("alice"));
    const QList<QByteArray> lines = envelope.split('\n');
    ASSERT_EQ(lines.size(), 4); // header, item header, event, and the closing line feed
    // The item header's length must equal the byte size of the event line that follows it.
    EXPECT_EQ(lines[1], "{\"type\":\"event\",\"length\":" + QByteArray::number(lines[2].size()) + "}");
    // Outermost call first, as the format wants.
    EXPECT_LT(lines[2].indexOf("\"package\":\"pennoxa\""),
        lines[2].indexOf("\"function\":\"_ZN7pennoxa5crashEv\""));
    // The frame's bracketed address becomes the instruction address.
    EXPECT_TRUE(lines[2].contains("\"instruction_addr\":\"0x7f0010\""));
    // The release joins the product name and the parsed version with an @.
    EXPECT_TRUE(lines[2].contains("\"release\":\"pennoxa@1.2.3\""));
}

TEST(CrashReportTest, RefusesWhatIsNoReportAndBoundsTheRest)
{
    // Refused: empty input, a signal outside those reported, binary garbage, and a known signal
    // name with trailing text, so the name must match whole.
    for (const QByteArray& text : { QByteArray(), QByteArray("signal: SIGTERM\n"), QByteArray("\0\xff\n", 3),
             QByteArray("signal: SIGSEGV-ish\n") }) {
        EXPECT_FALSE(CrashReport::parse(text)) << text.toStdString();
    }
    // A thousand frames of about a kilobyte each must be cut to at most maxFrames frames, none
    // longer than maxFieldLength.
    QByteArray many = "signal: SIGSEGV\nbacktrace:\n";
    for (int i = 0; i < 1000; ++i) {
        many += "libx.so(f+0x1) [0x1] " + QByteArray(1000, 'a') + "\n";
    }
    const auto report = CrashReport::parse(many);
    ASSERT_TRUE(report);
    EXPECT_LE(report->frames.size(), CrashReport::maxFrames);
    for (const QString& frame : report->frames) {
        EXPECT_LE(frame.size(), CrashReport::maxFieldLength);
    }
}

TEST(CrashReportSenderTest, TheDsnGivesTheEnvelopeAddressAndKey)
{
    // The user part of the DSN becomes sentry_key in the authorization, and the last path segment,
    // the project id, moves under api/.../envelope/ while the path before it stays.
    const auto target
        = CrashReportSender::targetOf(QStringLiteral("https://abc123@o1.ingest.example:8443/sentry/42"));
    ASSERT_TRUE(target);
    EXPECT_EQ(
        target->url.toString(), QStringLiteral("https://o1.ingest.example:8443/sentry/api/42/envelope/"));
    EXPECT_TRUE(target->authorization.contains("sentry_key=abc123"));
    // Refused: empty, not a URL, no key, no project id, and a scheme other than the web ones.
    for (const char* bad : { "", "not a url", "https://o1.ingest.example/42",
             "https://key@o1.ingest.example/", "ftp://key@o1.ingest.example/42" }) {
        EXPECT_FALSE(CrashReportSender::targetOf(QString::fromLatin1(bad))) << bad;
    }
}

// ---------------------------------------------------------------------------------------------
// Sending, against a small HTTP endpoint on the loopback.

class Endpoint : public QObject {
public:
    // Listens on a loopback port and answers every complete request with the given status,
    // recording its body.
    explicit Endpoint(int status)
        : status_(status)
    {
        // Port 0 lets the system pick a free port, which dsn() reads back.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several connections, so all pending ones are
            // drained.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // Points the sender at this server's port, with 7 as the project id.
    QString dsn() const { return QStringLiteral("http://key@127.0.0.1:%1/7").arg(server_.serverPort()); }
    // Bodies of completed requests, in arrival order.
    QList<QByteArray> bodies;

private:
    // Accumulates data per socket until the header and the whole body announced by Content-Length
    // have arrived, and only then records the body and replies, so a request split over several
    // reads is handled once.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        // The header name is found in a lowered copy; lowering keeps every byte position, so the
        // index is valid in the original buffer.
        const qsizetype lengthAt = buffer.toLower().indexOf("content-length:");
        // 15 is the length of "content-length:", so the value runs from there to the end of that
        // header line; without the header the body counts as empty.
        const qsizetype length = lengthAt < 0
            ? 0
            : buffer.mid(lengthAt + 15, buffer.indexOf("\r\n", lengthAt) - lengthAt - 15)
                  .trimmed()
                  .toLongLong();
        // Waits until the header, its 4-byte blank line and length body bytes are all buffered; a
        // header ending at 100 with length 50 needs 154 bytes.
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        bodies.append(buffer.mid(headerEnd + 4, length));
        // The reply has an empty body and asks to close, and the socket is then closed, so each
        // connection carries one request.
        socket->write("HTTP/1.1 " + QByteArray::number(status_)
            + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    int status_;
    // Partial request data keyed by socket, kept for the server's lifetime.
    QHash<QTcpSocket*, QByteArray> buffers_;
};

// Writes reports into a temporary folder and captures log output for each test.
class SenderTest : public ::testing::Test {
protected:
    // Names the file crash-<1700000000 + second>-42.txt, so a larger second gives a name that
    // sorts later.
    QString addReport(int second)
    {
        const QString path = folder.path() + QStringLiteral("/crash-%1-42.txt").arg(1700000000 + second);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "signal: SIGSEGV\nversion: 1\ntime: 2026-01-02T03:04:05Z\nbacktrace:\nlibx.so(f+0x1) [0x1]\n");
        return path;
    }

    // Runs the sender until it has handled every report.
    void send(CrashReportSender& sender)
    {
        // The spy exists before sendPending is called, so a finished signal emitted during the
        // call is still caught.
        QSignalSpy finished(&sender, &CrashReportSender::finished);
        sender.sendPending();
        // Pumps events in 10 ms slices for at most ten seconds, so a sender that never finishes
        // fails the assertion instead of hanging the run.
        const QDeadlineTimer deadline(10000);
        while (finished.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // Exactly one finished signal per sendPending run.
        ASSERT_EQ(finished.size(), 1);
    }

    QTemporaryDir folder;
    pennoxa::test::LogCapture log;
};

// One outcome: the consent answer, the endpoint's status, how many requests should reach it, and
// whether the report file should survive.
struct SendCase {
    const char* name;
    bool consent;
    int status;
    int expectedSent;
    bool expectedKept;
};

class SendOutcomeTest : public SenderTest, public ::testing::WithParamInterface<SendCase> { };

TEST_P(SendOutcomeTest, SendsOnlyWithConsentAndKeepsOnlyWhatCouldNotBeDelivered)
{
    const SendCase& c = GetParam();
    Endpoint endpoint(c.status);
    const QString path = addReport(0);
    // The callback returns the case's fixed answer every time it is asked.
    CrashReportSender sender(folder.path(), endpoint.dsn(), [&c] { return c.consent; });
    send(sender);
    EXPECT_EQ(endpoint.bodies.size(), c.expectedSent);
    EXPECT_EQ(QFile::exists(path), c.expectedKept);
    if (c.expectedSent > 0) {
        // The event must name the report's signal as its type.
        EXPECT_TRUE(endpoint.bodies.front().contains("\"type\":\"SIGSEGV\""));
    }
}

// As the cases require, a 200 or a 400 deletes the report and a 503 or 429 keeps it for a later
// run; without consent nothing is sent and the file is deleted all the same.
INSTANTIATE_TEST_SUITE_P(Outcomes, SendOutcomeTest,
    ::testing::Values(SendCase { "taken", true, 200, 1, false },
        SendCase { "refusedByTheUser", false, 200, 0, false }, SendCase { "rejected", true, 400, 1, false },
        SendCase { "endpointBusy", true, 503, 1, true }, SendCase { "rateLimited", true, 429, 1, true }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SenderTest, ConsentIsAskedAgainForEveryReport)
{
    Endpoint endpoint(200);
    addReport(0);
    addReport(1);
    int asked = 0;
    // The user switches the setting off while the first report is on its way.
    CrashReportSender sender(folder.path(), endpoint.dsn(), [&asked] { return ++asked == 1; });
    send(sender);
    // Asked once per report: yes for the first, no for the second.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(endpoint.bodies.size(), 1);
    // Both files go: one sent, one refused and deleted.
    EXPECT_TRUE(reportsIn(folder.path()).isEmpty());
}

TEST_F(SenderTest, WithoutAnEndpointNothingLeavesAndTheNewestReportsStay)
{
    // Three more reports than the sender keeps.
    for (int i = 0; i < CrashReportSender::maxKeptReports + 3; ++i) {
        addReport(i);
    }
    bool asked = false;
    // An empty DSN; the callback only records whether it was called.
    CrashReportSender sender(folder.path(), QString(), [&asked] { return asked = true; });
    send(sender);
    // Without an endpoint consent is not asked at all.
    EXPECT_FALSE(asked);
    const QStringList kept = reportsIn(folder.path());
    ASSERT_EQ(kept.size(), CrashReportSender::maxKeptReports);
    // The three oldest, seconds 0 to 2, are deleted; the list is sorted by name, so its front is
    // the oldest report kept, second 3.
    EXPECT_EQ(kept.front(), QStringLiteral("crash-1700000003-42.txt"));
}

TEST_F(SenderTest, AFileThatIsNoReportIsDeletedUnsent)
{
    Endpoint endpoint(200);
    // The name matches the report pattern, but the content does not parse.
    const QString path = folder.path() + QStringLiteral("/crash-1-1.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("my private notes");
    file.close();
    CrashReportSender sender(folder.path(), endpoint.dsn(), [] { return true; });
    send(sender);
    EXPECT_TRUE(endpoint.bodies.isEmpty());
    // Deleted without a request, so its content never reaches the endpoint.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace

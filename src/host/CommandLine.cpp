/*
 * Handles invocations with arguments. It parses the options, then either prints the action
 * catalogue or sends the action ids as one request line over a Unix socket to the running Pennoxa,
 * and turns the reply into the exit status. performActions checks the ids locally, and
 * reachRunningCopy connects, starting a detached copy when nothing listens. writeAll then sends
 * the request and readLine waits for one reply line.
 */
#include "CommandLine.h"

#include "screens/CommandCatalogue.h"
#include "services/CommandRequest.h"
#include "services/CommandServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pennoxa {

namespace {

using namespace std::chrono_literals;

// Starting waits up to 20 s for a new copy's socket; the reply gets up to 10 s in total.
constexpr auto startTimeout = 20s;
constexpr auto replyTimeout = 10s;

// Exit statuses: refused means an action was disabled; usage covers bad options and unknown ids;
// unreachable covers no connection, no answer and a request the copy rejected.
enum Status { ok = 0, refused = 1, usage = 2, unreachable = 3 };

void printError(const QString& text)
{
    std::fprintf(stderr, "pennoxa: %s\n", text.toLocal8Bit().constData());
}

// fd is -1 on failure, with the errno value kept in error; error is 0 on success.
struct Connection {
    int fd = -1;
    int error = 0;
};

Connection connectTo(const QByteArray& path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path needs room for the terminating zero, which the zero-initialised address already
    // holds, so a path exactly as long as sun_path is rejected.
    if (static_cast<size_t>(path.size()) >= sizeof address.sun_path) {
        return { -1, ENAMETOOLONG };
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // SOCK_CLOEXEC keeps the descriptor from passing into a copy started later by posix_spawn.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return { -1, errno };
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        return { -1, error };
    }
    return { fd, 0 };
}

// Starts this program without arguments, in a session of its own, so it outlives the caller.
std::optional<pid_t> startPennoxa(QString& why)
{
    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The detached copy gets /dev/null for its standard streams, so it neither writes to the
    // caller's terminal nor keeps the caller's pipes open after this process ends.
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        posix_spawn_file_actions_addopen(
            &files, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    }
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A new session detaches the copy from the caller's terminal and process group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // Only the program path is passed: the copy sees no arguments, so its runCommandLine returns
    // nothing and it starts normally.
    char* const arguments[] = { const_cast<char*>(self.constData()), nullptr };
    pid_t pid = 0;
    const int error = posix_spawn(&pid, self.constData(), &files, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself rather than setting errno.
    if (error != 0) {
        why = QStringLiteral("cannot start Pennoxa: ") + QString::fromLocal8Bit(std::strerror(error));
        return std::nullopt;
    }
    return pid;
}

// The running copy's socket, starting a copy first when none listens.
Connection reachRunningCopy(const QByteArray& path, QString& why)
{
    Connection connection = connectTo(path);
    // Only a missing socket file or a socket nobody accepts on leads to a start; other errors,
    // such as a permission error, are reported as they are.
    if (connection.fd >= 0 || (connection.error != ENOENT && connection.error != ECONNREFUSED)) {
        if (connection.fd < 0) {
            why = QString::fromLocal8Bit(std::strerror(connection.error));
        }
        return connection;
    }
    const auto pid = startPennoxa(why);
    if (!pid) {
        return connection;
    }
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Retries every 20 ms until the deadline, about a thousand attempts at most.
        std::this_thread::sleep_for(20ms);
        connection = connectTo(path);
        if (connection.fd >= 0) {
            return connection;
        }
        int status = 0;
        // WNOHANG checks without blocking, so a copy that exits early ends the wait at once
        // instead of after the full timeout.
        if (waitpid(*pid, &status, WNOHANG) == *pid) {
            why = QStringLiteral("Pennoxa ended while starting (exit status %1)")
                      .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            return connection;
        }
    }
    why = QStringLiteral("Pennoxa did not come up within %1 seconds").arg(startTimeout.count());
    return connection;
}

void writeAll(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE ending this
        // process; any error just stops writing, and the reply that is read decides the outcome.
        const ssize_t n = ::send(
            fd, data.constData() + written, static_cast<size_t>(data.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        written += n;
    }
}

// One line, up to the size a reply can have.
std::optional<QByteArray> readLine(int fd)
{
    QByteArray line;
    const auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    char chunk[1024];
    // Ends at a newline, at end of stream or at maxRequestSize bytes, whichever comes first.
    while (!line.contains('\n') && line.size() < command_request::maxRequestSize) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiting { fd, POLLIN, 0 };
        // One deadline covers every read, so the whole line must arrive within 10 s; a timeout or
        // a poll error gives no line.
        if (left.count() <= 0 || poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            return std::nullopt;
        }
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        line.append(chunk, n);
    }
    const qsizetype end = line.indexOf('\n');
    // Bytes after the first newline are dropped: abc, a newline and then def yields abc.
    return end < 0 ? line : line.left(end);
}

int listActions()
{
    for (const Command& command : commandCatalogue()) {
        std::printf("%-20s %s\n", command.id, command.label);
    }
    return ok;
}

int performActions(const QStringList& actions)
{
    // Every id is checked before anything is contacted, so one unknown id sends nothing and starts
    // no copy.
    for (const QString& id : actions) {
        if (findCommand(id) == nullptr) {
            const QStringList near = closestCommandIds(id);
            printError(QStringLiteral("unknown action \"%1\"").arg(id)
                + (near.isEmpty()
                        ? QStringLiteral("; see --list-actions")
                        : QStringLiteral("; did you mean: %1?").arg(near.join(QStringLiteral(", ")))));
            return usage;
        }
    }
    QString why;
    const QByteArray path = QFile::encodeName(CommandServer::defaultSocketPath());
    const Connection connection = reachRunningCopy(path, why);
    if (connection.fd < 0) {
        printError(
            QStringLiteral("cannot reach the running Pennoxa at %1: %2").arg(QFile::decodeName(path), why));
        return unreachable;
    }
    // A copy that refuses answers at once and closes, maybe before the request is written; its
    // answer is read all the same.
    writeAll(connection.fd, command_request::requestLine(actions));
    const auto line = readLine(connection.fd);
    ::close(connection.fd);
    // Both a timeout and an empty answer count as unreachable.
    if (!line || line->isEmpty()) {
        printError(QStringLiteral("the running Pennoxa did not answer"));
        return unreachable;
    }
    const command_request::Reply reply = command_request::parseReply(*line);
    if (!reply.error.isEmpty()) {
        printError(QStringLiteral("the running Pennoxa refused the request: ") + reply.error);
        return unreachable;
    }
    // usage outranks refused, because refused is set only from ok and unknown always sets usage;
    // results of disabled then unknown end as 2. A missing result reads as empty and counts as
    // done.
    int status = ok;
    for (qsizetype i = 0; i < actions.size(); ++i) {
        const QString result = reply.results.value(i);
        if (result == QLatin1String("unknown")) {
            printError(
                QStringLiteral("the running Pennoxa does not know the action \"%1\"").arg(actions.at(i)));
            status = usage;
        } else if (result == QLatin1String("disabled") && status == ok) {
            printError(QStringLiteral("the action \"%1\" is not available now").arg(actions.at(i)));
            status = refused;
        } else if (result == QLatin1String("disabled")) {
            printError(QStringLiteral("the action \"%1\" is not available now").arg(actions.at(i)));
        }
    }
    return status;
}

} // namespace

std::optional<int> runCommandLine(int argc, char** argv)
{
    // No arguments means a normal start, which is left to the caller.
    if (argc <= 1) {
        return std::nullopt;
    }
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draw on the screen. Without options, starts Pennoxa."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption action(QStringLiteral("action"),
        QStringLiteral("Performs the action <id> in the running Pennoxa, starting it when needed. May be "
                       "given more than "
                       "once; the actions run in order."),
        QStringLiteral("id"));
    const QCommandLineOption list(
        QStringLiteral("list-actions"), QStringLiteral("Lists every action id with its label."));
    parser.addOption(action);
    parser.addOption(list);
    if (!parser.parse(application.arguments())) {
        QString error = parser.errorText();
        // Drops the closing period of Qt's error text so the hint follows as one sentence.
        if (error.endsWith(QLatin1Char('.'))) {
            error.chop(1);
        }
        printError(error + QStringLiteral("; see --help"));
        return usage;
    }
    if (parser.isSet(help)) {
        // showHelp and showVersion end the process themselves.
        parser.showHelp(ok);
    }
    if (parser.isSet(version)) {
        parser.showVersion();
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("unexpected argument \"%1\"; see --help")
                       .arg(parser.positionalArguments().first()));
        return usage;
    }
    // --list-actions wins when it is given together with --action.
    if (parser.isSet(list)) {
        return listActions();
    }
    if (parser.isSet(action)) {
        // values keeps the order the ids were given in, which is the order the actions run.
        return performActions(parser.values(action));
    }
    printError(QStringLiteral("nothing to do; see --help"));
    return usage;
}

} // namespace pennoxa

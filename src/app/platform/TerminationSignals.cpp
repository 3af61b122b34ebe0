/*
 * Turns SIGTERM and SIGINT into a Qt signal through a pipe: the handler writes the signal number
 * as one byte to a non-blocking pipe, a socket notifier on the read end wakes the event loop, and
 * drain emits terminationRequested once per byte read. The write end lives in a file-scope atomic
 * because the handler can reach nothing else, which is why only one instance may exist.
 */
#include "platform/TerminationSignals.h"

#include "platform/Log.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pennoxa {

namespace {

constexpr int handledSignals[] = { SIGTERM, SIGINT };

// The signal handler may only write to this descriptor.
std::atomic<int> writeEnd { -1 };

void onSignal(int signalNumber)
{
    // The write may change errno, and restoring it keeps the interrupted code's errno as it was.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    int fds[2];
    // Non-blocking ends keep the handler from stalling on a full pipe and let drain stop once the
    // pipe is empty; on failure no handler is installed and readEnd_ stays -1.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        logFailure(QStringLiteral("Cannot watch for termination signals: "),
            QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    readEnd_ = fds[0];
    writeEnd.store(fds[1]);
    notifier_ = new QSocketNotifier(readEnd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : handledSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals()
{
    // Nothing was set up when the pipe could not be made.
    if (readEnd_ < 0) {
        return;
    }
    for (const int signalNumber : handledSignals) {
        // The default handlers go back before the pipe closes, so no handler writes to a closed or
        // reused descriptor.
        std::signal(signalNumber, SIG_DFL);
    }
    ::close(writeEnd.exchange(-1));
    ::close(readEnd_);
}

void TerminationSignals::drain()
{
    unsigned char byte = 0;
    // Several signals between two wake-ups each get their own emission, and the loop ends when the
    // empty pipe fails the read.
    while (::read(readEnd_, &byte, 1) == 1) {
        Q_EMIT terminationRequested(byte);
    }
}

} // namespace pennoxa

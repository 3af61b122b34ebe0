/*
 * Installs handlers for the crash signals that write a plain-text report into a prepared folder,
 * then let the process die as it would have anyway. install must run first: it fills the fixed
 * buffers that the handler reads and sets up the alternate stack. onCrash builds file names and
 * the report with Line, a fixed-size buffer that needs no allocator, and formats the time itself.
 * It writes the report under a ".part" name and renames it only once it is complete.
 */
#include "platform/CrashHandler.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace pennoxa {

namespace {

constexpr std::array<int, 5> crashSignals { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL };
constexpr int maxFrames = 64;

// Everything the handler reads is prepared before any crash: no allocation, no locks inside it.
char folderPath[512];
char versionText[64];
// The alternate stack on which the handler runs, so it still has room after the normal stack has
// overflowed.
std::array<char, 64 * 1024> alternateStack;

// A fixed-size text built without the allocator.
class Line {
public:
    // Copies until the text ends or the 640-byte buffer is one byte short of full; longer text is
    // cut off, and the buffer always stays NUL-terminated.
    void add(const char* text)
    {
        while (*text != '\0' && size_ + 1 < sizeof buffer_) {
            buffer_[size_++] = *text++;
        }
        buffer_[size_] = '\0';
    }
    void add(long long number, int width = 0)
    {
        char digits[24];
        int count = 0;
        const bool negative = number < 0;
        // The magnitude is worked out in unsigned arithmetic, so even the most negative long long
        // turns into a positive value.
        unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(number) : number;
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest > 0 && count < int(sizeof digits));
        if (negative) {
            add("-");
        }
        // The width counts digits only, not the sign: add(-5, 3) gives "-005", and add(7, 2) gives
        // "07".
        for (int pad = count; pad < width; ++pad) {
            add("0");
        }
        char one[2] = { 0, 0 };
        while (count > 0) {
            one[0] = digits[--count];
            add(one);
        }
    }
    const char* text() const { return buffer_; }
    size_t size() const { return size_; }
    // Resumes after a partial write and gives up silently on an error or a zero-byte write.
    void writeTo(int fd) const
    {
        size_t done = 0;
        while (done < size_) {
            const ssize_t n = ::write(fd, buffer_ + done, size_ - done);
            if (n <= 0) {
                return;
            }
            done += static_cast<size_t>(n);
        }
    }

private:
    char buffer_[640] = {};
    size_t size_ = 0;
};

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    default:
        return "SIGILL";
    }
}

// Calendar date of a day count since 1970-01-01 (H. Hinnant's civil_from_days).
void addUtcTime(Line& line, time_t seconds)
{
    // For example, 86399 seconds gives day 0 and secondOfDay 86399, which prints as
    // 1970-01-01T23:59:59Z.
    const long long days = seconds / 86400;
    const long long secondOfDay = seconds % 86400;
    const long long z = days + 719468;
    const long long era = z / 146097;
    const long long dayOfEra = z - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * mp + 2) / 5 + 1;
    // The computation counts years from March, so January and February belong to the next calendar
    // year.
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.add(year, 4);
    line.add("-");
    line.add(month, 2);
    line.add("-");
    line.add(day, 2);
    line.add("T");
    line.add(secondOfDay / 3600, 2);
    line.add(":");
    line.add(secondOfDay / 60 % 60, 2);
    line.add(":");
    line.add(secondOfDay % 60, 2);
    line.add("Z");
}

void onCrash(int signalNumber, siginfo_t*, void*)
{
    // errno is saved here and restored just before the re-raise, so the state of the crashed code
    // is left as it was.
    const int savedErrno = errno;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);

    // Written under a temporary name and renamed when complete, so a report is never read half done.
    Line name;
    name.add(folderPath);
    name.add("/crash-");
    name.add(static_cast<long long>(now.tv_sec));
    name.add("-");
    name.add(static_cast<long long>(::getpid()));
    Line partName;
    // The part file is named from the base name before ".txt" is added: crash-<seconds>-<pid>.part
    // becomes crash-<seconds>-<pid>.txt.
    partName.add(name.text());
    partName.add(".part");
    name.add(".txt");

    // Mode 0600 lets only the owner read the report. If the open fails, no report is written, but
    // the signal is still re-raised.
    const int fd = ::open(partName.text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        Line header;
        header.add("signal: ");
        header.add(signalName(signalNumber));
        header.add("\nversion: ");
        header.add(versionText);
        header.add("\ntime: ");
        addUtcTime(header, now.tv_sec);
        header.add("\nbacktrace:\n");
        header.writeTo(fd);
        void* frames[maxFrames];
        // backtrace_symbols_fd writes the symbols straight to the file descriptor, without the
        // allocation that backtrace_symbols needs.
        const int count = ::backtrace(frames, maxFrames);
        ::backtrace_symbols_fd(frames, count, fd);
        ::close(fd);
        ::rename(partName.text(), name.text());
    }

    // Die of the same signal, so the exit status and a core dump stay what they would have been.
    ::signal(signalNumber, SIG_DFL);
    errno = savedErrno;
    ::raise(signalNumber);
}

} // namespace

QString CrashHandler::defaultFolder()
{
    // An unset or relative XDG_STATE_HOME is not absolute, so the home directory fallback is used.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return state + QStringLiteral("/pennoxa/crashes");
}

bool CrashHandler::install(const QString& folder, const QString& version)
{
    const QByteArray path = QFile::encodeName(folder);
    // Room for "/crash-<seconds>-<pid>.txt.part" after it.
    if (path.size() + 48 >= qsizetype(sizeof folderPath) || !QDir().mkpath(folder)) {
        return false;
    }
    // Owner-only permissions keep other users from reading the reports.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The length check above means the path fits, and the last byte of the zero-initialised buffer
    // stays the terminator.
    std::strncpy(folderPath, path.constData(), sizeof folderPath - 1);
    // The version is cut to 63 bytes and the rest of the buffer is zeroed, so the text is always
    // terminated.
    const QByteArray versionBytes = version.toUtf8().left(qsizetype(sizeof versionText) - 1);
    std::memset(versionText, 0, sizeof versionText);
    std::memcpy(versionText, versionBytes.constData(), size_t(versionBytes.size()));

    // The first backtrace loads the unwinder, which must not happen inside the handler.
    void* frame = nullptr;
    ::backtrace(&frame, 1);

    stack_t stack {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_sigaction = onCrash;
    // SA_ONSTACK runs the handler on the alternate stack. SA_RESETHAND restores the default
    // action, so a second crash inside the handler ends the process.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < crashSignals.size(); ++i) {
        ::sigaction(crashSignals[i], &action, nullptr);
    }
    return true;
}

} // namespace pennoxa

#pragma once

#include <QString>

namespace pennoxa {

// Writes a small report when the process dies of SIGSEGV, SIGABRT, SIGBUS, SIGFPE or SIGILL: the
// signal, the version, the time and a backtrace, nothing the user made. The handler only writes
// what install prepared, so it stays safe inside a signal handler, and runs on a stack of its own,
// so a stack overflow is reported too. The process then dies of the same signal as before.
class CrashHandler {
public:
    // "$XDG_STATE_HOME/pennoxa/crashes", else "~/.local/state/pennoxa/crashes".
    static QString defaultFolder();

    // False, with nothing installed, when the folder cannot be made or its path is too long.
    static bool install(const QString& folder, const QString& version);
};

} // namespace pennoxa

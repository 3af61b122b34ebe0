// A second process for the single-instance tests: takes the lock, says whether it got it, and
// with "hold" keeps it until its standard input closes or it is killed.
#include "services/SingleInstanceService.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));
    pennoxa::SingleInstanceService instance;
    using Outcome = pennoxa::SingleInstanceService::LockOutcome;
    const Outcome outcome = instance.acquireLock();
    const bool acquired = outcome == Outcome::held;
    std::printf("%s\n",
        acquired                                ? "acquired"
            : outcome == Outcome::heldElsewhere ? "refused"
                                                : "unavailable");
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "hold") == 0) {
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) { }
    }
    instance.releaseLock();
    return acquired ? 0 : 3;
}

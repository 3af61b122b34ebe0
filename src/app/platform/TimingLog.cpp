#include "platform/TimingLog.h"

#include <QByteArray>

#include <cstdio>
#include <ctime>

namespace pennoxa {

namespace {

bool timingEnabled()
{
    static const bool enabled = qEnvironmentVariableIntValue("PENNOXA_TIMING") != 0;
    return enabled;
}

} // namespace

void timingMark(const char* step)
{
    if (!timingEnabled()) {
        return;
    }
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double ms = static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    // One call per line, so lines from several threads do not interleave.
    std::fprintf(stderr, "pennoxa timing %.3f %s\n", ms, step);
}

} // namespace pennoxa

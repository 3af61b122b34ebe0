#pragma once

namespace pennoxa {

// Opt-in step times for following one path through the program (PENNOXA_TIMING=1): each mark is
// one line "pennoxa timing <ms> <step>" on standard error, ms on the monotonic clock (the clock of
// std::chrono::steady_clock), so marks from every thread and from other processes line up.
// Off, a mark costs one load of a flag.
void timingMark(const char* step);

} // namespace pennoxa

#pragma once

namespace pennoxa {

// Makes the calling thread yield to the program's other threads when they want a core: its
// scheduling weight drops to about a third (five steps of niceness). Linux sets niceness per
// thread; the first call does it, later calls cost nothing.
void yieldToOtherThreads();

} // namespace pennoxa

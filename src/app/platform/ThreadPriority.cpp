#include "platform/ThreadPriority.h"

#include <cerrno>
#include <sys/resource.h>

namespace pennoxa {

void yieldToOtherThreads()
{
    thread_local bool lowered = false;
    if (lowered) {
        return;
    }
    lowered = true;
    // On Linux the calling thread alone; niceness may always be raised without privileges.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    if (errno == 0) {
        setpriority(PRIO_PROCESS, 0, nice + 5);
    }
}

} // namespace pennoxa

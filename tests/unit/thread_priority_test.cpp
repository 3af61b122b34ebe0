#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <thread>

using namespace pennoxa;

namespace {

// Only the calling thread steps back, once however often it asks.
TEST(ThreadPriority, LowersOnlyTheCallingThreadAndOnlyOnce)
{
    const int before = getpriority(PRIO_PROCESS, 0);
    int lowered = before;
    std::thread worker([&lowered] {
        yieldToOtherThreads();
        yieldToOtherThreads();
        lowered = getpriority(PRIO_PROCESS, 0);
    });
    worker.join();
    EXPECT_EQ(lowered, std::min(before + 5, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), before);
}

} // namespace

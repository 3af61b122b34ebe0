#pragma once

#include <cstdlib>
#include <memory>

namespace pennoxa::x11 {

// An xcb reply, freed with the C allocator as xcb requires.
template <typename Reply> using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> XcbReply<Reply> own(Reply* reply)
{
    return XcbReply<Reply>(reply, &std::free);
}

} // namespace pennoxa::x11

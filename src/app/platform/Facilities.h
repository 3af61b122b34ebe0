#pragma once

namespace pennoxa {

// The desktop facilities a host hands to the library. Each member is an abstract interface from
// this folder; the X11 host fills them with its own implementations, tests with fakes.
struct Facilities { };

} // namespace pennoxa

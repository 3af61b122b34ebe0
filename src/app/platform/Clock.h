#pragma once

#include <QtGlobal>

#include <functional>

namespace pennoxa {

// Wall-clock milliseconds since the Unix epoch. Models take one so tests can move time by hand.
using Clock = std::function<qint64()>;

Clock systemClock();

} // namespace pennoxa

/*
 * Gives a clock that reads the system wall time on each call.
 */
#include "platform/Clock.h"

#include <QDateTime>

namespace pennoxa {

Clock systemClock()
{
    return [] { return QDateTime::currentMSecsSinceEpoch(); };
}

} // namespace pennoxa

/*
 * Keeps fading laser strokes and the timer that ages them. expire drops a stroke once more than
 * lifetimeMs has passed since the timestamp of its last point. The timer stops on the first expire
 * call that finds no strokes and none being drawn.
 */
#include "models/LaserTrails.h"

namespace pennoxa {

namespace {

constexpr int tickIntervalMs = 32;
constexpr qint64 lifetimeMs = 2000;

} // namespace

LaserTrails::LaserTrails(QObject* owner)
    : timer_(owner)
{
    // Named, so tests can find it and run it without waiting.
    timer_.setObjectName(QStringLiteral("laserTimer"));
    timer_.setInterval(tickIntervalMs);
}

void LaserTrails::add(StrokePtr stroke)
{
    strokes_.append(std::move(stroke));
}

void LaserTrails::startTimer()
{
    if (!timer_.isActive()) {
        timer_.start();
    }
}

bool LaserTrails::expire(qint64 now, bool drawingOne)
{
    if (strokes_.isEmpty() && !drawingOne) {
        timer_.stop();
        return false;
    }
    strokes_.removeIf(
        [now](const StrokePtr& stroke) { return now - stroke->points().back().timestamp > lifetimeMs; });
    return true;
}

} // namespace pennoxa

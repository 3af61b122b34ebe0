#pragma once

#include "models/Stroke.h"

#include <QList>
#include <QTimer>

namespace pennoxa {

// The finished laser strokes while they fade: each stays until two seconds after its last point.
// A 32 ms timer (named "laserTimer", a child of the owner) ages them while any remains or one is
// being drawn; the owner connects to it and calls expire().
class LaserTrails {
public:
    explicit LaserTrails(QObject* owner);

    const QList<StrokePtr>& strokes() const { return strokes_; }
    QTimer& timer() { return timer_; }

    void add(StrokePtr stroke);
    void clear() { strokes_.clear(); }
    void startTimer();
    void stopTimer() { timer_.stop(); }
    bool isTimerActive() const { return timer_.isActive(); }
    // Drops the strokes that have faded by `now`. With nothing left to age it stops the timer and
    // returns false.
    bool expire(qint64 now, bool drawingOne);

private:
    QList<StrokePtr> strokes_;
    QTimer timer_;
};

} // namespace pennoxa

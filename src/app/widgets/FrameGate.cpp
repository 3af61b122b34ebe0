/*
 * Limits widget repaints to one flush per frameMs. update merges each widget's region into the
 * pending list. It flushes at once if a frame has passed since the last flush, otherwise it arms
 * the single-shot timer for the rest of the frame.
 */
#include "widgets/FrameGate.h"

#include <algorithm>

namespace pennoxa {

FrameGate::FrameGate(QObject* parent)
    : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FrameGate::flush);
}

void FrameGate::update(QWidget* widget, const QRegion& region)
{
    if (widget == nullptr || region.isEmpty()) {
        return;
    }
    auto it = std::find_if(
        pending_.begin(), pending_.end(), [widget](const Request& r) { return r.widget == widget; });
    if (it == pending_.end()) {
        pending_.push_back({ widget, region });
    } else {
        it->region += region;
    }
    if (timer_.isActive()) {
        return;
    }
    // No flush yet counts as a full frame ago, so the first request goes out at once; 10 ms after
    // a flush, the timer waits 6 ms.
    const qint64 elapsed = sinceFlush_.isValid() ? sinceFlush_.elapsed() : frameMs;
    if (elapsed >= frameMs) {
        flush();
    } else {
        timer_.start(static_cast<int>(frameMs - elapsed));
    }
}

void FrameGate::flush()
{
    // Restarted before the widgets update, so requests made during this loop wait a full frame.
    sinceFlush_.start();
    // Taken first: a widget's update may ask again from inside.
    const std::vector<Request> requests = std::exchange(pending_, {});
    for (const Request& request : requests) {
        if (request.widget) {
            request.widget->update(request.region);
        }
    }
}

} // namespace pennoxa

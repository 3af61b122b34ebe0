/*
 * Turns Delete or Backspace into removal of the selected blur region and reports whether the key
 * was used.
 */
#include "screens/RegionDeleteKey.h"

#include "models/MultiWorkspaceState.h"

#include <QKeyEvent>

namespace pennoxa {

bool RegionDeleteKey::handleKeyPress(const QKeyEvent& event)
{
    // Only genuine key presses are forwarded; any other event type is reported as not handled.
    return event.type() == QEvent::KeyPress && handleKeyPress(event.key(), event.isAutoRepeat());
}

bool RegionDeleteKey::handleKeyPress(int qtKey, bool isAutoRepeat)
{
    // Repeats are ignored, so holding the key down removes one region, not a run of them.
    if (isAutoRepeat || (qtKey != Qt::Key_Delete && qtKey != Qt::Key_Backspace)) {
        return false;
    }
    const auto selected = model_.selectedBlurRegionId();
    if (!selected) {
        return false;
    }
    model_.removeBlurRegion(*selected);
    return true;
}

} // namespace pennoxa

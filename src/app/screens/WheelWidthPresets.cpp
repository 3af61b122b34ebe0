/*
 * Steps the stroke width through five presets with the wheel. handleWheel turns the event into a
 * vertical delta; handleScroll checks the conditions and applies nextWidth, which works out the
 * next preset in either direction.
 */
#include "screens/WheelWidthPresets.h"

#include "models/MultiWorkspaceState.h"
#include "models/ToolTraits.h"
#include "widgets/common/WheelDelta.h"

#include <array>

namespace pennoxa {

namespace {

constexpr std::array<double, 5> presets { 4, 8, 12, 16, 24 };
// A width this close to a preset counts as that preset.
constexpr double tolerance = 0.1;

} // namespace

double WheelWidthPresets::nextWidth(double width, bool scrollDown)
{
    if (scrollDown) {
        // Scans from the largest preset down for the first one clearly below the width: 10 gives
        // 8, but 8.05 gives 4, since 8 lies within the tolerance.
        for (auto it = presets.rbegin(); it != presets.rend(); ++it) {
            if (*it < width - tolerance) {
                return *it;
            }
        }
        // No preset lies clearly below: a width such as 4.05 snaps to 4, and one of 4 or less
        // stays as it is.
        return width > presets.front() ? presets.front() : width;
    }
    // Upward, 10 gives 12, while 11.95 gives 16 because 12 lies within the tolerance; 23.95 finds
    // nothing and snaps to 24 below.
    for (const double preset : presets) {
        if (preset > width + tolerance) {
            return preset;
        }
    }
    return width >= presets.back() ? width : presets.back();
}

bool WheelWidthPresets::handleScroll(double scrollDownDelta, bool pointerOverUi)
{
    if (scrollDownDelta == 0 || pointerOverUi || !model_.isDrawingMode()
        || !traitsOf(model_.currentTool()).wheelSetsWidth) {
        return false;
    }
    const double width = model_.currentStrokeWidth();
    const double next = nextWidth(width, scrollDownDelta > 0);
    // nextWidth returns the width itself when no step is possible, so exact equality reliably
    // means no change.
    if (next == width) {
        return false;
    }
    model_.setStrokeWidth(next);
    return true;
}

bool WheelWidthPresets::handleWheel(const QWheelEvent& event, bool pointerOverUi)
{
    return handleScroll(scrollDownDelta(event), pointerOverUi);
}

} // namespace pennoxa

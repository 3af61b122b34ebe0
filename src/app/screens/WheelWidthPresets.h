#pragma once

#include <optional>

class QWheelEvent;

namespace pennoxa {

class MultiWorkspaceState;

// The mouse wheel steps the stroke width through fixed presets while a tool that has a width draws.
class WheelWidthPresets {
public:
    // The width after one wheel step from width; scrollDown is the content's scroll direction.
    // Widths between presets snap to the next preset that way; nothing changes past either end.
    static double nextWidth(double width, bool scrollDown);

    explicit WheelWidthPresets(MultiWorkspaceState& model)
        : model_(model)
    {
    }

    // scrollDownDelta is positive when the content scrolls down. Does nothing over the toolbar or
    // the settings window, while not drawing, for tools without a width, and for events that
    // carry no vertical movement (the end of a touchpad scroll, a sideways tilt). True when the
    // width changed.
    bool handleScroll(double scrollDownDelta, bool pointerOverUi);
    bool handleWheel(const QWheelEvent& event, bool pointerOverUi);

private:
    MultiWorkspaceState& model_;
};

} // namespace pennoxa

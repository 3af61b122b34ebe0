/*
 * Decides on which side of a toolbar button a popup opens, then turns that decision into a
 * rectangle. placePopup decides from the button position, the window size and an assumed popup
 * height, before the real height is known. popupRect later applies the stored side and offset to
 * the actual popup size, using the same gap. Horizontal toolbars choose above or below and centre
 * the popup on the button. Vertical toolbars open towards the window's centre, with the offset
 * kept inside the window.
 */
#include "widgets/toolbar/PopupPlacement.h"

namespace pennoxa {

namespace {

constexpr double gap = 8; // between button and popup
constexpr double screenMargin = 20;
constexpr double toolbarThickness = 44;

} // namespace

PopupPlacement placePopup(const PopupPlacementInput& in)
{
    const double x = in.button.x();
    const double y = in.button.y();
    const double w = in.window.width();
    const double h = in.window.height();

    PopupPlacement placement;
    placement.isRightHalf = x > w / 2;

    if (in.horizontalToolbar) {
        // Centres the popup on the button: a 40-wide button with a 160-wide popup gives (40 - 160)
        // / 2 = -60.
        placement.horizontalOffset = (in.button.width() - in.popupWidth) / 2;
        const bool fitsAbove = y - gap - in.assumedHeight >= screenMargin;
        const bool fitsBelow = y + toolbarThickness + gap + in.assumedHeight <= h - screenMargin;
        const bool inLowerHalf = y + toolbarThickness / 2 > h / 2;
        // When neither side fits, the lower half still picks above and the upper half picks below.
        const bool above = inLowerHalf ? (fitsAbove || !fitsBelow) : (!fitsBelow && fitsAbove);
        placement.side = above ? PopupSide::above : PopupSide::below;
        return placement;
    }

    placement.side = placement.isRightHalf ? PopupSide::left : PopupSide::right;
    double offset = in.verticalOffset;
    // Example: with h 600, y 500 and the defaults, 500 - 4 + 150 = 646 > 600, so offset becomes
    // 600 - 500 - 150 - 20 = -70. The top check below wins if both apply.
    if (y + offset + in.assumedHeight > h) {
        offset = h - y - in.assumedHeight - screenMargin;
    }
    if (y + offset < screenMargin) {
        offset = screenMargin - y;
    }
    placement.verticalOffset = offset;
    return placement;
}

QRectF PopupPlacement::popupRect(const QRectF& button, double popupWidth, double popupHeight) const
{
    switch (side) {
    case PopupSide::above:
        return { button.x() + horizontalOffset, button.y() - gap - popupHeight, popupWidth, popupHeight };
    case PopupSide::below:
        return { button.x() + horizontalOffset, button.bottom() + gap, popupWidth, popupHeight };
    case PopupSide::left:
        return { button.x() - gap - popupWidth, button.y() + verticalOffset, popupWidth, popupHeight };
    case PopupSide::right:
        return { button.right() + gap, button.y() + verticalOffset, popupWidth, popupHeight };
    }
    return {};
}

} // namespace pennoxa

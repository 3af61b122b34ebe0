#pragma once

#include <QRectF>
#include <QSizeF>

namespace pennoxa {

enum class PopupSide { above, below, left, right };

struct PopupPlacementInput {
    QSizeF window; // the overlay window
    QRectF button; // in window coordinates
    bool horizontalToolbar = true;
    double popupWidth = 160;
    double assumedHeight = 150; // height the decision assumes before the popup is laid out
    double verticalOffset = -4; // offset along a vertical toolbar
};

// Where a popup opens next to its button. Decided once when it opens; afterwards the popup keeps
// the same relation to its button, whatever height its content turns out to have.
struct PopupPlacement {
    PopupSide side = PopupSide::below;
    bool isRightHalf = false; // the button lies in the right half of the window
    double horizontalOffset = 0; // horizontal toolbar: popup left edge relative to the button's
    double verticalOffset = 0; // vertical toolbar: popup top edge relative to the button's

    QRectF popupRect(const QRectF& button, double popupWidth, double popupHeight) const;
};

PopupPlacement placePopup(const PopupPlacementInput& input);

} // namespace pennoxa

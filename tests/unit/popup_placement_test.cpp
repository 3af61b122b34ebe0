#include "widgets/toolbar/PopupPlacement.h"

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

constexpr QSizeF window { 1920, 1080 };

struct PlacementCase {
    const char* name;
    bool horizontal;
    QPointF button; // top-left; buttons are 36 × 34
    double assumedHeight;
    double verticalOffset;
    PopupSide side;
    QRectF popup; // for a 160-wide popup as tall as assumed
};

class PopupPlacementTable : public ::testing::TestWithParam<PlacementCase> { };

TEST_P(PopupPlacementTable, PlacesThePopupBesideItsButton)
{
    const auto& c = GetParam();
    PopupPlacementInput input;
    input.window = window;
    input.button = QRectF(c.button, QSizeF(36, 34));
    input.horizontalToolbar = c.horizontal;
    input.popupWidth = 160;
    input.assumedHeight = c.assumedHeight;
    input.verticalOffset = c.verticalOffset;
    const PopupPlacement placement = placePopup(input);
    EXPECT_EQ(placement.side, c.side) << c.name;
    EXPECT_EQ(placement.popupRect(input.button, 160, c.assumedHeight), c.popup) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, PopupPlacementTable,
    ::testing::Values(
        // Horizontal toolbar: centred on the button, 8 away from it.
        PlacementCase { "upper half opens below", true, { 100, 25 }, 150, -4, PopupSide::below,
            { 100 - 62, 25 + 34 + 8, 160, 150 } },
        PlacementCase { "lower half opens above", true, { 100, 1000 }, 150, -4, PopupSide::above,
            { 38, 1000 - 8 - 150, 160, 150 } },
        // A popup that fits on neither side still opens below in the upper half and above in the
        // lower half (in the one half it fits, it always fits on the preferred side).
        PlacementCase { "upper half without any room opens below", true, { 100, 400 }, 900, -4,
            PopupSide::below, { 38, 442, 160, 900 } },
        PlacementCase { "lower half without any room opens above", true, { 100, 600 }, 900, -4,
            PopupSide::above, { 38, 600 - 8 - 900, 160, 900 } },
        // The button's centre line decides the half: 517 + 22 = 539 is not below 540.
        PlacementCase { "centre line on the middle counts as upper", true, { 100, 517 }, 150, -4,
            PopupSide::below, { 38, 517 + 42, 160, 150 } },
        PlacementCase { "centre line past the middle counts as lower", true, { 100, 519 }, 150, -4,
            PopupSide::above, { 38, 519 - 158, 160, 150 } },
        // Vertical toolbar: to the right in the left half, to the left in the right half.
        PlacementCase { "vertical left half opens right", false, { 20, 300 }, 150, -4, PopupSide::right,
            { 20 + 36 + 8, 296, 160, 150 } },
        PlacementCase { "vertical right half opens left", false, { 1864, 300 }, 150, -4, PopupSide::left,
            { 1864 - 8 - 160, 296, 160, 150 } },
        PlacementCase { "exactly half way is not the right half", false, { 960, 300 }, 150, -4,
            PopupSide::right, { 1004, 296, 160, 150 } },
        // Near the bottom it is raised so its bottom stays 20 above the edge.
        PlacementCase { "vertical near the bottom is raised", false, { 20, 1000 }, 150, -4, PopupSide::right,
            { 64, 1080 - 150 - 20, 160, 150 } },
        // ... but never so far that its top goes above 20.
        PlacementCase { "vertical tall popup stops 20 below the top", false, { 20, 1000 }, 1070, -4,
            PopupSide::right, { 64, 20, 160, 1070 } },
        // Near the top the offset alone would go above 20.
        PlacementCase { "vertical near the top is lowered to 20", false, { 20, 10 }, 340, -30,
            PopupSide::right, { 64, 20, 160, 340 } }));

TEST(PopupPlacement, AboveKeepsTheBottomOnTheButtonWhateverTheRealHeight)
{
    PopupPlacementInput input;
    input.window = window;
    input.button = QRectF(100, 1000, 36, 34);
    const PopupPlacement placement = placePopup(input);
    ASSERT_EQ(placement.side, PopupSide::above);
    EXPECT_EQ(placement.popupRect(input.button, 160, 90).bottom(), 1000 - 8);
    EXPECT_EQ(placement.popupRect(input.button, 160, 300).bottom(), 1000 - 8);
}

TEST(PopupPlacement, RightHalfIsJudgedByTheButtonsLeftEdge)
{
    PopupPlacementInput input;
    input.window = window;
    input.button = QRectF(961, 100, 36, 34);
    EXPECT_TRUE(placePopup(input).isRightHalf);
    input.button.moveLeft(959);
    EXPECT_FALSE(placePopup(input).isRightHalf);
}

} // namespace

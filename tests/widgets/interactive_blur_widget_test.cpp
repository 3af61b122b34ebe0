/*
 * Drives an InteractiveBlurWidget in a 400 by 300 parent with pointer gestures, then reads back
 * the region or the grabbed pixels. The fixture writes every proposed rectangle straight back with
 * setRegion. It also counts select requests, rect changes, and the start and end of each gesture.
 * The region spans 100 to 200 across and 100 to 180 down. The tests cover handles with a 20-pixel
 * minimum size, body moves, unselected and non-interactive behaviour, rendering with and without a
 * desktop picture, and the delete button.
 */
#include "support/TestImages.h"
#include "widgets/BlurDeleteButton.h"
#include "widgets/InteractiveBlurWidget.h"
#include "widgets/PrivacyMask.h"
#include "widgets/pointer_input.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Stands in for the canvas: applies every proposed rectangle at once and counts the gesture calls.
class BlurWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        top.resize(400, 300);
        widget = new InteractiveBlurWidget(&top);
        QObject::connect(widget, &InteractiveBlurWidget::selectRequested, [this] { ++selects; });
        QObject::connect(widget, &InteractiveBlurWidget::rectChanged, [this](const QRectF& r) {
            ++changes;
            // rect() reads the widget's region, so the tests see each proposal only because it is
            // set back here.
            widget->setRegion(widget->region().copyWith(r));
        });
        QObject::connect(widget, &InteractiveBlurWidget::changeStarted, [this] { ++starts; });
        QObject::connect(widget, &InteractiveBlurWidget::changeEnded, [this] { ++ends; });
        widget->setRegion(BlurRegion { "1", 100, 100, 200, 180, {} });
        widget->setInteractive(true);
        widget->setSelected(true);
        top.show();
    }

    QRectF rect() const { return widget->region().rect(); }

    QWidget top;
    InteractiveBlurWidget* widget = nullptr;
    int selects = 0;
    int changes = 0;
    int starts = 0;
    int ends = 0;
};

TEST_F(BlurWidgetTest, RightHandleDraggedPastTheLeftEdgeStopsAtTwentyWide)
{
    // x 195 grabs the right edge handle at 200. Dragging to x 20 would cross the left edge at 100,
    // so the right edge stops at 120, twenty wide.
    pointer::drag(top, { 195, 140 }, { 20, 140 }, 20);
    EXPECT_EQ(rect(), QRectF(QPointF(100, 100), QPointF(120, 180)));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_GT(changes, 1);
    EXPECT_EQ(selects, 0);
}

TEST_F(BlurWidgetTest, TopLeftHandleDraggedBeyondTheSizeKeepsTheOppositeCorner)
{
    // The top-left handle is dragged past the opposite corner. (200, 180) stays fixed and both
    // sides stop at 20, leaving the top-left at (180, 160).
    pointer::drag(top, { 104, 104 }, { 330, 290 }, 20);
    EXPECT_EQ(rect(), QRectF(QPointF(180, 160), QPointF(200, 180)));
}

TEST_F(BlurWidgetTest, EdgeHandlesMoveOnlyTheirEdge)
{
    // Bottom centre handle: only the bottom edge follows.
    pointer::drag(top, { 150, 176 }, { 170, 216 });
    // The bottom edge moves by the pointer's 40 down to 220; the 20 sideways is ignored.
    EXPECT_EQ(rect(), QRectF(QPointF(100, 100), QPointF(200, 220)));
}

TEST_F(BlurWidgetTest, BodyDragMovesTheWholeRegionAsOneGesture)
{
    pointer::drag(top, { 150, 140 }, { 180, 120 });
    // The whole rectangle shifts by the pointer's offset of (30, -20).
    EXPECT_EQ(rect(), QRectF(QPointF(130, 80), QPointF(230, 160)));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(BlurWidgetTest, UnselectedRegionTakesATapButNotADrag)
{
    widget->setSelected(false);
    pointer::tap(top, { 150, 140 });
    EXPECT_EQ(selects, 1);
    pointer::drag(top, { 150, 140 }, { 250, 240 });
    EXPECT_EQ(rect(), QRectF(QPointF(100, 100), QPointF(200, 180)));
    // Once deselected, a drag fires no gesture signal at all.
    EXPECT_EQ(starts + changes + ends, 0);
    // Unselected, the corner is plain body: no handle resizes it either.
    pointer::drag(top, { 104, 104 }, { 150, 150 });
    EXPECT_EQ(rect(), QRectF(QPointF(100, 100), QPointF(200, 180)));
}

TEST_F(BlurWidgetTest, NotInteractiveLetsPressesThroughToTheCanvas)
{
    struct Recorder : QWidget {
        using QWidget::QWidget;
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    };
    auto* canvas = new Recorder(&top);
    canvas->resize(top.size());
    // stackUnder puts the recorder beneath the widget, so a press counted there has passed through
    // the widget's area.
    canvas->stackUnder(widget);
    canvas->show();
    widget->setInteractive(false);
    pointer::tap(top, { 150, 140 });
    EXPECT_EQ(canvas->presses, 1);
    EXPECT_EQ(selects, 0);
}

TEST_F(BlurWidgetTest, WithoutADesktopPictureTheRegionIsFlatDarkGrey)
{
    widget->setSelected(false);
    const QImage image = pennoxa::testing::renderedWithChildren(top);
    // Converted to unpremultiplied ARGB32 so the colour channels of a partly transparent pixel can
    // be compared directly.
    const QRgb fill = image.convertToFormat(QImage::Format_ARGB32).pixel(150, 140);
    EXPECT_NEAR(qRed(fill), 0x42, 2);
    EXPECT_NEAR(qBlue(fill), 0x42, 2);
    EXPECT_NEAR(qAlpha(fill), 0.92 * 255, 2);
}

TEST_F(BlurWidgetTest, WithADesktopPictureTheRegionShowsItBlurred)
{
    // Left half black, right half white, split at x = 150 through the middle of the region.
    QImage desktop(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            // The split at x 150 runs through the middle of the region's 100 to 200 span.
            desktop.setPixel(x, y, x < 150 ? 0xFF000000 : 0xFFFFFFFF);
        }
    }
    BlurredBackground background;
    background.setSource(desktop);
    widget->setBackground(&background);
    widget->setSelected(false);
    const QImage image = top.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Far from the split the picture shows through (with the faint white veil); at the split it is mixed.
    EXPECT_LT(qRed(image.pixel(105, 140)), 30);
    EXPECT_GT(qRed(image.pixel(195, 140)), 240);
    EXPECT_NEAR(qRed(image.pixel(150, 140)), 128, 30);
}

TEST_F(BlurWidgetTest, SelectedRegionShowsABlueBorderAndHandles)
{
    const QImage image = top.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The top edge at y 100 is painted in the border colour.
    EXPECT_EQ(image.pixel(150, 100), 0xFF2196F3);
    // The top-left handle's square sits 3 to 13 pixels inside the corner.
    EXPECT_EQ(image.pixel(108, 108), 0xFF2196F3);
}

TEST(BlurDeleteButton, SitsCentredTenPixelsAboveTheRegionAndTapsOnce)
{
    QWidget top;
    top.resize(400, 300);
    int taps = 0;
    auto* button = new BlurDeleteButton([&taps] { ++taps; }, &top);
    // The region's centre x is 150. The button's top edge sits ten above the region's top at 100,
    // and a radius of 14 puts its centre at y 76.
    button->placeOver(QRectF(100, 100, 100, 80));
    top.show();
    const QImage image = top.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Centre of the 28-pixel circle at (150, 76): red around the white icon, white border at the rim.
    EXPECT_EQ(image.pixel(140, 76), 0xFFF44336);
    // y 63 is one pixel inside the rim at 62; red and blue both at 255 mean the white border.
    EXPECT_EQ(qRed(image.pixel(150, 63)), 255);
    EXPECT_EQ(qBlue(image.pixel(150, 63)), 255);
    pointer::tap(top, { 150, 76 });
    EXPECT_EQ(taps, 1);
}

} // namespace

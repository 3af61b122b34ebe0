/*
 * Exercises the toolbar's popups over the ToolbarHarness fakes: opening by hover or press,
 * pinning, the delayed close, presses outside, and the harness's count of open menus. The fixture
 * adds lookups of popup buttons by strip item and of visible popup rows by label. Each test drives
 * the toolbar through the harness's hover, press and wheel helpers. It then checks both the popup
 * state and the side effects recorded on the fake model, settings and desktop.
 */
#include "widgets/ToolbarHarness.h"
#include "widgets/color/ColorPickerDialog.h"
#include "widgets/toolbar/ColorGrid.h"
#include "widgets/toolbar/ColorSelectorButton.h"
#include "widgets/toolbar/CompactToolButton.h"
#include "widgets/toolbar/MenuCoordinator.h"
#include "widgets/toolbar/SettingsMenuItem.h"
#include "widgets/toolbar/StrokeWidthButton.h"
#include "widgets/toolbar/SubMenuItem.h"
#include "widgets/toolbar/TinyColorButton.h"
#include "widgets/toolbar/WhiteboardSwatches.h"

#include <QLineEdit>
#include <QPushButton>

using namespace pennoxa;
using namespace pennoxa::testing;

namespace {

class ToolbarPopups : public ToolbarHarness {
protected:
    // Null when the strip item is not a PopupButton.
    PopupButton* popupButton(StripItem kind) const { return qobject_cast<PopupButton*>(item(kind)); }

    // Returns the first visible row of type Row with the given label, or null when the popup does
    // not exist or nothing matches. Hidden rows are skipped even when their label matches.
    template <typename Row> Row* row(PopupButton* button, const QString& label) const
    {
        if (!button->popup()) {
            return nullptr;
        }
        QCoreApplication::processEvents(); // the content may be rebuilt after the current event
        for (auto* candidate : button->popup()->findChildren<Row*>()) {
            if (candidate->label() == label && candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }

    // Used as a point on neither the toolbar nor any popup.
    QPoint outside() const { return { 1200, 760 }; }
};

TEST_F(ToolbarPopups, HoveringAGroupOpensItsPopupAndAPlainButtonClosesIt)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    hover(draw);
    ASSERT_TRUE(draw->isPopupOpen());
    EXPECT_EQ(menusOpened, 1);
    EXPECT_EQ(toolbar->menuCoordinator()->activeMenuId(), QStringLiteral("draw"));
    // While a popup is open, the toolbar's input region grows to cover it so presses on the popup
    // reach the window.
    EXPECT_TRUE(toolbar->inputRegion().contains(draw->popup()->geometry()));

    hover(item(StripItem::undo));
    EXPECT_FALSE(draw->isPopupOpen());
    EXPECT_EQ(menusClosed, 1);
    // Once the popup is closed, the region shrinks back to the toolbar's own rectangle.
    EXPECT_EQ(toolbar->inputRegion(), QRegion(toolbar->geometry()));
}

TEST_F(ToolbarPopups, OpeningOnePopupClosesTheOther)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    auto* shapes = popupButton(StripItem::shapesGroup);
    hover(draw);
    hover(shapes);
    EXPECT_FALSE(draw->isPopupOpen());
    EXPECT_TRUE(shapes->isPopupOpen());
    // Hovering another group swaps popups, so the open count stays at one.
    EXPECT_EQ(openMenus(), 1);

    // A press on the settings gear replaces a popup that was opened by hover.
    press(item(StripItem::settings));
    EXPECT_FALSE(shapes->isPopupOpen());
    EXPECT_TRUE(popupButton(StripItem::settings)->isPopupOpen());
    EXPECT_EQ(openMenus(), 1);
}

TEST_F(ToolbarPopups, PopupClosesThreeHundredMillisecondsAfterThePointerLeavesBoth)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    hover(draw);
    hoverAt(outside());
    QTimer& timer = draw->closeCheckTimer();
    // Leaving both button and popup starts a single 300 ms check instead of closing at once.
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 300);
    // Reaching the popup before the check keeps it open...
    hover(row<SubMenuItem>(draw, QStringLiteral("Text")));
    // Firing the timer by hand stands for the 300 ms running out.
    fire(timer);
    EXPECT_TRUE(draw->isPopupOpen());
    // ... leaving it closes it.
    hoverAt(outside());
    fire(timer);
    EXPECT_FALSE(draw->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);
}

TEST_F(ToolbarPopups, PressingAGroupSelectsItsToolAndAPressAgainPinsThePopup)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    hover(draw);
    ASSERT_TRUE(draw->isPopupOpen());
    // Pressing a group whose popup was opened by hover selects its tool and closes the popup.
    press(draw);
    EXPECT_EQ(model.tool, DrawingTool::freehand);
    EXPECT_FALSE(draw->isPopupOpen());

    // A second press opens the popup by click, which pins it.
    press(draw);
    ASSERT_TRUE(draw->isPopupOpen());
    EXPECT_TRUE(draw->openedByClick());
    hoverAt(outside());
    EXPECT_FALSE(draw->closeCheckTimer().isActive()); // pinned: leaving the button does not close it
    EXPECT_TRUE(draw->isPopupOpen());
    EXPECT_EQ(openMenus(), 1);
}

TEST_F(ToolbarPopups, PressOutsideClosesThePopupAndStillReachesWhatWasPressed)
{
    make();
    press(item(StripItem::settings));
    auto* settingsButton = popupButton(StripItem::settings);
    ASSERT_TRUE(settingsButton->isPopupOpen());
    // The outside press both closes the popup and is still delivered to the undo button, so undo
    // runs once.
    press(item(StripItem::undo));
    EXPECT_FALSE(settingsButton->isPopupOpen());
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(openMenus(), 0);

    // Pressing the empty window (the canvas in the overlay) closes it too.
    press(item(StripItem::settings));
    ASSERT_TRUE(settingsButton->isPopupOpen());
    QTest::mouseClick(handle(), Qt::LeftButton, {}, outside());
    EXPECT_FALSE(settingsButton->isPopupOpen());
}

TEST_F(ToolbarPopups, ChoosingAGroupMemberSelectsAndRemembersIt)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    hover(draw);
    auto* freehand = row<SubMenuItem>(draw, QStringLiteral("Freehand"));
    ASSERT_NE(freehand, nullptr);
    EXPECT_FALSE(freehand->isSelected());

    // Choosing a member sets the tool, closes the popup and changes the group's icon to that
    // member.
    press(row<SubMenuItem>(draw, QStringLiteral("Highlighter")));
    EXPECT_EQ(model.tool, DrawingTool::highlighter);
    EXPECT_FALSE(draw->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);
    EXPECT_EQ(qobject_cast<CompactToolButton*>(draw)->config().icon, QStringLiteral("highlight"));

    model.setTool(DrawingTool::cursor);
    // Pressing the group later brings back the remembered highlighter, not freehand.
    press(draw);
    EXPECT_EQ(model.tool, DrawingTool::highlighter);
}

TEST_F(ToolbarPopups, SelectionMarksInAnOpenPopupFollowTheModel)
{
    make();
    auto* shapes = popupButton(StripItem::shapesGroup);
    press(shapes); // hovering opened it; the press selects the line and closes it
    press(shapes); // and a second press opens it again, pinned
    ASSERT_TRUE(shapes->isPopupOpen());
    EXPECT_TRUE(row<SubMenuItem>(shapes, QStringLiteral("Line"))->isSelected());
    // The popup stays open and its rows re-read the selection from the model.
    model.setTool(DrawingTool::arrow); // e.g. a shortcut while the popup is open
    EXPECT_TRUE(shapes->isPopupOpen());
    EXPECT_TRUE(row<SubMenuItem>(shapes, QStringLiteral("Arrow"))->isSelected());
    EXPECT_FALSE(row<SubMenuItem>(shapes, QStringLiteral("Line"))->isSelected());
}

TEST_F(ToolbarPopups, ScreenshotPopupRunsTheChosenScreenshot)
{
    make();
    auto* shot = popupButton(StripItem::screenshotGroup);
    hover(shot);
    press(row<SubMenuItem>(shot, QStringLiteral("Select Region")));
    EXPECT_EQ(regionShots, 1);
    EXPECT_FALSE(shot->isPopupOpen());
    press(shot);
    // Pressing the screenshot group itself runs the full screenshot, while the row ran the region
    // one.
    EXPECT_EQ(fullShots, 1);
    EXPECT_EQ(model.tool, DrawingTool::cursor); // never selects a tool
}

TEST_F(ToolbarPopups, StrokeWidthPopupOffersThePresets)
{
    // The width is set before make() so the toolbar starts from it.
    model.width = 8;
    make();
    auto* width = qobject_cast<StrokeWidthButton*>(item(StripItem::strokeWidth));
    hover(width);
    ASSERT_TRUE(width->isPopupOpen());
    hoverAt(outside());
    EXPECT_TRUE(width->isPopupOpen()); // stays until the popup has been entered and left
    EXPECT_FALSE(width->closeCheckTimer().isActive());

    // The preset rows are found by object name. There must be exactly five, and the fourth sets
    // 16.
    QList<QWidget*> rows = width->popup()->findChildren<QWidget*>(QStringLiteral("strokeOption"));
    ASSERT_EQ(rows.size(), 5);
    press(rows.at(3)); // "Large"
    EXPECT_EQ(model.width, 16);
    EXPECT_FALSE(width->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);
}

TEST_F(ToolbarPopups, WheelOverTheStrokeWidthStepsThroughPresets)
{
    model.width = 10;
    make();
    auto* width = item(StripItem::strokeWidth);
    wheel(width, 120); // away from the user: wider
    // From 10, one notch up gives 12, and from 12 two notches down reach 4.
    EXPECT_EQ(model.width, 12);
    wheel(width, -120);
    wheel(width, -120);
    EXPECT_EQ(model.width, 4);
    const int before = model.notifications;
    wheel(width, -120); // already the smallest
    // At the smallest preset, a further notch changes nothing and sends no model notification.
    EXPECT_EQ(model.notifications, before);
}

TEST_F(ToolbarPopups, ColourGridPicksAColourAndMarksTheCurrentOne)
{
    model.color = 0xFF1F4ED8;
    make();
    auto* colors = qobject_cast<ColorSelectorButton*>(item(StripItem::colorSelector));
    hover(colors);
    EXPECT_FALSE(colors->isPopupOpen()); // only a press opens it
    press(colors);
    ASSERT_TRUE(colors->isPopupOpen());
    EXPECT_EQ(toolbar->menuCoordinator()->activeMenuId(), QStringLiteral("color_selector"));
    QCoreApplication::processEvents();
    auto* grid = colors->popup()->findChild<ColorGrid*>();
    ASSERT_NE(grid, nullptr);
    // The current colour 0xFF1F4ED8 is grid cell 1, so that cell carries the mark.
    EXPECT_EQ(grid->selectedIndex(), 1);
    press(grid, grid->cellRect(4 * 3 + 2).center().toPoint()); // row 4, third: #F97316
    EXPECT_EQ(model.color, 0xFFF97316u);
    EXPECT_FALSE(colors->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);
}

TEST_F(ToolbarPopups, CheckMarkAndBorderStayVisibleOnLightColours)
{
    // The check mark is black on a light colour and white on a dark one.
    EXPECT_EQ(ColorGrid::checkColor(0xFFFFFBEB), QColor(Qt::black));
    EXPECT_EQ(ColorGrid::checkColor(0xFF1F4ED8), QColor(Qt::white));
    model.color = 0xFFFFFFFF;
    make();
    auto* colors = qobject_cast<ColorSelectorButton*>(item(StripItem::colorSelector));
    // A white current colour gets a light gray border so the button stays visible. Any other
    // colour, such as this blue, gets a different border.
    EXPECT_EQ(colors->border().color, QColor(0xE0, 0xE0, 0xE0));
    model.setColor(0xFF1F4ED8);
    EXPECT_NE(colors->border().color.rgb(), QColor(0xE0, 0xE0, 0xE0).rgb());
}

TEST_F(ToolbarPopups, MoreColorsBalancesTheMenuCountWhetherCancelledOrSelected)
{
    model.color = 0xFF1F4ED8;
    make();
    auto* colors = qobject_cast<ColorSelectorButton*>(item(StripItem::colorSelector));
    // Opens the colour popup, presses its More Colors button, and returns the ColorPickerDialog
    // found under the window. The popup must already be closed by then.
    const auto openDialog = [&] {
        press(colors);
        QCoreApplication::processEvents();
        QWidget* more = colors->popup()->findChild<QWidget*>(QStringLiteral("moreColorsButton"));
        press(more);
        EXPECT_FALSE(colors->isPopupOpen());
        auto* dialog = window->findChild<ColorPickerDialog*>();
        EXPECT_NE(dialog, nullptr);
        return dialog;
    };

    ColorPickerDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(openMenus(), 1); // the dialog counts as an open menu
    EXPECT_EQ(dialog->workingColor(), 0xFF1F4ED8u);
    press(dialog->cancelButton());
    EXPECT_EQ(model.color, 0xFF1F4ED8u);
    // Cancelling keeps the colour and brings the open count back to zero.
    EXPECT_EQ(openMenus(), 0);
    QCoreApplication::processEvents();

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->hexField(), QStringLiteral("ff8800"));
    dialog->hexField()->selectAll();
    // The first hex text is typed, then selected and overwritten, so only 00aa55 counts. Selecting
    // applies it as the opaque 0xFF00AA55.
    QTest::keyClicks(dialog->hexField(), QStringLiteral("00aa55"));
    press(dialog->selectButton());
    EXPECT_EQ(model.color, 0xFF00AA55u);
    EXPECT_EQ(openMenus(), 0);
}

TEST_F(ToolbarPopups, SettingsPopupOpensTabsHidesAndQuits)
{
    make();
    auto* gear = popupButton(StripItem::settings);
    // Each row label is paired with the tab index it must request.
    const QList<std::pair<QString, int>> tabRows { { QStringLiteral("Settings"), 0 },
        { QStringLiteral("About"), 8 }, { QStringLiteral("Help"), 9 } };
    for (const auto& [label, tab] : tabRows) {
        press(gear);
        press(row<SettingsMenuItem>(gear, label));
        EXPECT_EQ(tabs.last(), tab) << label.toStdString();
        EXPECT_FALSE(gear->isPopupOpen());
    }
    press(gear);
    press(row<SettingsMenuItem>(gear, QStringLiteral("Hide")));
    // Hide calls the desktop's hide action once and closes the popup.
    EXPECT_EQ(desktop.hideAppCalls, 1);
    EXPECT_FALSE(gear->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);

    press(gear);
    press(row<SettingsMenuItem>(gear, QStringLiteral("Quit")));
    // Quit hides before exiting, in that order.
    EXPECT_EQ(desktop.steps, (QStringList { QStringLiteral("hide"), QStringLiteral("exit") }));
    EXPECT_EQ(model.saveContentCalls, 0); // nothing is written unless content is remembered
}

TEST_F(ToolbarPopups, QuitSavesTheContentWhenItIsRemembered)
{
    settings.rememberContent = true;
    make();
    auto* gear = popupButton(StripItem::settings);
    press(gear);
    press(row<SettingsMenuItem>(gear, QStringLiteral("Quit")));
    // With content remembered, quit saves once, and exit is still the final desktop step.
    EXPECT_EQ(model.saveContentCalls, 1);
    EXPECT_EQ(desktop.steps.last(), QStringLiteral("exit"));
}

TEST_F(ToolbarPopups, WhiteboardColoursAreOfferedOnlyInWhiteboardModeAndNotCounted)
{
    make();
    auto* board = popupButton(StripItem::whiteboard);
    hover(board);
    // Outside whiteboard mode, hovering opens no popup and a press only toggles the whiteboard.
    EXPECT_FALSE(board->isPopupOpen());
    press(board);
    EXPECT_EQ(whiteboardToggles, 1);

    model.whiteboard = true;
    model.notify();
    // Leaving first makes the next hover a fresh enter, now in whiteboard mode.
    hoverAt(outside());
    hover(board);
    ASSERT_TRUE(board->isPopupOpen());
    // The whiteboard popup opens without being counted as an open menu, and it closes without
    // being counted either.
    EXPECT_EQ(menusOpened, 0);
    QCoreApplication::processEvents();
    auto* swatches = board->popup()->findChild<WhiteboardSwatches*>();
    ASSERT_NE(swatches, nullptr);
    press(swatches, swatches->swatchRect(3).center().toPoint());
    // Swatch 3 stores its colour as the whiteboard background in settings, not as the drawing
    // colour.
    EXPECT_EQ(settings.whiteboardBackground, 0xFF1F1F1Fu);
    EXPECT_FALSE(board->isPopupOpen());
    EXPECT_EQ(menusClosed, 0);
}

TEST_F(ToolbarPopups, QuickColourSwatchesSetTheColour)
{
    settings.quick = { 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B };
    make();
    auto swatches = item(StripItem::quickColors)->findChildren<TinyColorButton*>();
    ASSERT_EQ(swatches.size(), 3);
    press(swatches.at(2));
    EXPECT_EQ(model.color, 0xFFF59E0Bu);
    // The swatches are looked up again because the strip may have rebuilt them after the colour
    // change. Exactly one visible swatch, the chosen colour, must be marked.
    swatches = item(StripItem::quickColors)->findChildren<TinyColorButton*>();
    int selected = 0;
    for (auto* swatch : swatches) {
        if (swatch->isVisible() && swatch->isSelected()) {
            ++selected;
            EXPECT_EQ(swatch->color(), 0xFFF59E0Bu);
        }
    }
    EXPECT_EQ(selected, 1);
}

TEST_F(ToolbarPopups, ButtonsFirstBringTheWindowIntoFocus)
{
    make();
    desktop.focused = false;
    press(item(StripItem::eraser));
    // The first press asks for focus once and still selects the eraser.
    EXPECT_EQ(desktop.focusRequests, 1);
    EXPECT_EQ(model.tool, DrawingTool::eraser);
    press(item(StripItem::cursor)); // focused now: no second request
    EXPECT_EQ(desktop.focusRequests, 1);
}

TEST_F(ToolbarPopups, PopupFollowsItsButtonAndClosesWhenTheToolbarCollapses)
{
    make();
    auto* draw = popupButton(StripItem::drawGroup);
    hover(draw);
    ASSERT_TRUE(draw->isPopupOpen());
    const QPoint before = draw->popup()->pos();
    model.position += QPointF(120, 60); // the toolbar is moved, for example by locating it
    model.notify();
    // Moving the toolbar shifts the open popup by the same (120, 60), and the input region still
    // covers it.
    EXPECT_EQ(draw->popup()->pos(), before + QPoint(120, 60));
    EXPECT_TRUE(toolbar->inputRegion().contains(draw->popup()->geometry()));

    model.toggleToolbarCollapse(); // from a shortcut or the tray, without a press elsewhere
    // Collapsing closes the popup even without any press, and the count returns to zero.
    EXPECT_FALSE(draw->isPopupOpen());
    EXPECT_EQ(openMenus(), 0);
}

TEST_F(ToolbarPopups, DisposingTheToolbarClosesItsPopupAndBalancesTheCount)
{
    make();
    hover(item(StripItem::drawGroup));
    ASSERT_EQ(openMenus(), 1);
    toolbar.reset();
    // Destroying the toolbar with a popup open still closes it, so every open is matched by a
    // close.
    EXPECT_EQ(openMenus(), 0);
}

} // namespace

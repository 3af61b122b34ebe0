/*
 * Tests the screenshot widgets, each driven with synthetic mouse, key and enter or leave events
 * while callbacks and signal spies record what the widget answered. The region selector and the
 * preview card are each parented to a shown host widget, and their callbacks write into counters
 * and lists on the fixture that the assertions then read. The overlay tests run the real overlay
 * screen in a fake window, with file openers that only record paths. They check where the message
 * bar and the preview card sit, what the window's input region covers, what reaches the clipboard,
 * what the annotation layer renders, and who holds keyboard focus.
 */
#include "OverlayFixture.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/OverlayScreen.h"
#include "screens/OverlayScreenCapture.h"
#include "screens/WhiteboardBackground.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeUserCapture.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "widgets/MessageBar.h"
#include "widgets/RegionSelector.h"
#include "widgets/ScreenshotPreviewPopup.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

// A press and release at one point with nothing in between, so the widget sees a click and no
// drag.
void click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&widget, button, {}, at);
    QTest::mouseRelease(&widget, button, {}, at);
}

// A small picture of the screen at scale 2 and a selector over a 100 × 50 logical area.
class RegionSelectorTest : public ::testing::Test {
protected:
    // Must run before a test touches selector_. The picture is 200 × 100 under a 100 × 50 host,
    // which gives the selector a scale of two. Each call makes a new selector and overwrites
    // selector_, so a loop deletes the previous one first. The callback counts every answer, so a
    // test can tell "no answer yet" apart from "answered with nothing".
    RegionSelector& start()
    {
        host_.resize(100, 50);
        selector_ = new RegionSelector(
            pennoxa::testing::quarteredScreen(QSize(200, 100)),
            [this](std::optional<QRect> rect) {
                ++answers;
                answer = rect;
            },
            &host_);
        host_.show();
        return *selector_;
    }

    QWidget host_;
    RegionSelector* selector_ = nullptr;
    int answers = 0;
    std::optional<QRect> answer;
};

// Each logical point is doubled. The move to (30, 10) spans back to the press at (60, 30), giving
// (60, 20) with size 60 × 40. The release at (10, 5) gives (20, 10) to (120, 60), which is 100 ×
// 50.
TEST_F(RegionSelectorTest, ADragAnswersTheAreaInDevicePixels)
{
    RegionSelector& selector = start();
    QTest::mousePress(&selector, Qt::LeftButton, {}, QPoint(60, 30));
    QTest::mouseMove(&selector, QPoint(30, 10));
    EXPECT_EQ(selector.selection(), QRect(60, 20, 60, 40)) << "dragging up-left still selects";
    EXPECT_EQ(answers, 0);
    QTest::mouseRelease(&selector, Qt::LeftButton, {}, QPoint(10, 5));

    ASSERT_EQ(answers, 1);
    EXPECT_EQ(answer, QRect(20, 10, 100, 50));
}

TEST_F(RegionSelectorTest, OddDevicePixelsAtScaleTwoAreKept)
{
    // As the window system delivers them: the widget's position rounded, the window's exact.
    RegionSelector& selector = start();
    // The event carries the rounded point as its local position and the exact point as its window
    // position, so the test can tell which one the selector uses.
    const auto send = [&selector](QEvent::Type type, QPointF exact, Qt::MouseButtons buttons) {
        QMouseEvent event(type, exact.toPoint(), exact, selector.mapToGlobal(exact), Qt::LeftButton, buttons,
            Qt::NoModifier);
        QApplication::sendEvent(&selector, &event);
    };
    // Rounded, (10.5, 5.5) would become (11, 6) and then (22, 12). The expected origin (21, 11) is
    // only reached by doubling the exact position. Likewise (60.5, 30.5) gives (121, 61), a size
    // of 100 × 50.
    send(QEvent::MouseButtonPress, QPointF(10.5, 5.5), Qt::LeftButton);
    send(QEvent::MouseMove, QPointF(40.5, 20.5), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPointF(60.5, 30.5), Qt::NoButton);
    ASSERT_EQ(answers, 1);
    EXPECT_EQ(answer, QRect(21, 11, 100, 50));
}

TEST_F(RegionSelectorTest, EscapeOrTheRightButtonCancelAndAClickAloneDoesNotFinish)
{
    struct Case {
        std::function<void(RegionSelector&)> act;
        int answers;
    };
    const Case cases[] = {
        { [](RegionSelector& s) { QTest::keyClick(&s, Qt::Key_Escape); }, 1 },
        { [](RegionSelector& s) { click(s, QPoint(40, 20), Qt::RightButton); }, 1 },
        { [](RegionSelector& s) { click(s, QPoint(40, 20)); }, 0 },
    };
    for (const Case& c : cases) {
        answers = 0;
        // A placeholder rectangle, so a cancel that answers with an empty optional is visible as a
        // change.
        answer = QRect(1, 1, 1, 1);
        RegionSelector& selector = start();
        c.act(selector);
        EXPECT_EQ(answers, c.answers);
        if (c.answers == 1) {
            EXPECT_FALSE(answer.has_value());
        }
        // Each case builds its own selector through start(), so the previous one goes before the
        // next is made.
        delete selector_;
    }
}

// A real PNG in a temporary folder and a card with short timings.
class PreviewPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = folder_.filePath(QStringLiteral("shot.png"));
        // 400 × 100 is wider than the card, so the picture has to be scaled down. Writing it to
        // disk exercises the popup's real file loading.
        pennoxa::testing::quarteredScreen(QSize(400, 100)).save(path_, "PNG");
        host_.resize(800, 600);
        host_.show();
    }

    // From the tests below, the second timing value is the first dismiss interval and the third is
    // the one after the pointer leaves. The 60000 defaults keep the card from leaving by itself
    // during a test.
    ScreenshotPreviewPopup& make(
        const QString& path, ScreenshotPreviewPopup::Timing timing = { 0, 60000, 60000 })
    {
        popup_ = new ScreenshotPreviewPopup(
            path, [this](const QString& file) { opened << file; }, [this] { ++dismissed; }, &host_, timing);
        popup_->setRestingPosition(QPoint(580, 400));
        popup_->show();
        return *popup_;
    }

    // Twenty pixels below the card's centre. On a 78-high card that is about 59 down from the top,
    // below the 28-high header and still inside the card.
    QPoint cardCentre() const { return popup_->cardRect().center() + QPoint(0, 20); }

    QTemporaryDir folder_;
    QString path_;
    QWidget host_;
    ScreenshotPreviewPopup* popup_ = nullptr;
    QStringList opened;
    int dismissed = 0;
};

TEST_F(PreviewPopupTest, ShowsTheScaledPictureOrABrokenImageBox)
{
    ScreenshotPreviewPopup& shown = make(path_);
    EXPECT_TRUE(shown.hasImage());
    // 400 × 100 fits 200 wide: 50 high below the 28 high header.
    EXPECT_EQ(shown.cardSize(), QSize(200, 28 + 50));

    // The file is never written, so the card must fall back to the broken-image box of fixed
    // height.
    ScreenshotPreviewPopup& broken = make(folder_.filePath(QStringLiteral("deleted.png")));
    EXPECT_FALSE(broken.hasImage());
    EXPECT_EQ(broken.cardSize(), QSize(200, 28 + ScreenshotPreviewPopup::brokenImageHeight));
}

TEST_F(PreviewPopupTest, ClickingTheCardOpensEveryTimeButDismissesOnce)
{
    ScreenshotPreviewPopup& popup = make(path_);
    // Two clicks: opening has to repeat, while the dismiss callback must run only once even though
    // the card is already leaving.
    click(popup, cardCentre());
    click(popup, cardCentre());
    EXPECT_EQ(opened, (QStringList { path_, path_ }));
    EXPECT_TRUE(popup.isLeaving());
    QTRY_COMPARE(dismissed, 1);
    // Gives a late second dismissal time to arrive before the count is checked again.
    QTest::qWait(20);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(PreviewPopupTest, TheCrossOnlyDismisses)
{
    ScreenshotPreviewPopup& popup = make(path_);
    click(popup, popup.closeIconRect().center());
    EXPECT_TRUE(opened.isEmpty());
    QTRY_COMPARE(dismissed, 1);
}

TEST_F(PreviewPopupTest, TheRightClickMenuRunsEachFileActionOnce)
{
    struct Case {
        QString entry;
        QStringList opened, revealed, copied;
        bool leaves;
    };
    const QStringList file { path_ };
    const Case cases[] = {
        { QStringLiteral("Open"), file, {}, {}, true },
        { QStringLiteral("Show in Folder"), {}, file, {}, true },
        { QStringLiteral("Copy"), {}, {}, file, false },
        { QStringLiteral("Dismiss"), {}, {}, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        opened.clear();
        QStringList revealed;
        QStringList copied;
        // A new popup each round, deleted at the end of the loop body, so the lists and timer
        // state of one case cannot leak into the next.
        ScreenshotPreviewPopup& popup = make(path_, { 0, 5000, 2000 });
        popup.setFileActions(
            [&revealed](const QString& f) { revealed << f; }, [&copied](const QString& f) { copied << f; });
        click(popup, cardCentre(), Qt::RightButton);
        ASSERT_NE(popup.menu(), nullptr);
        EXPECT_FALSE(popup.isDismissTimerActive()) << "the card stays while the user chooses";
        // A bare leave, sent while the menu is open, stands in for the pointer moving onto the
        // menu.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&popup, &leave);
        EXPECT_FALSE(popup.isDismissTimerActive()) << "the menu taking the pointer is no leave";
        QStringList entries;
        QAction* chosen = nullptr;
        for (QAction* action : popup.menu()->actions()) {
            entries << action->text();
            if (action->text() == c.entry) {
                chosen = action;
            }
        }
        // Checks the menu's order against menuEntries. The copy helper in the overlay tests relies
        // on this when it finds Copy by its index.
        EXPECT_EQ(entries, ScreenshotPreviewPopup::menuEntries);
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        popup.menu()->close();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(revealed, c.revealed);
        EXPECT_EQ(copied, c.copied);
        EXPECT_EQ(popup.isLeaving(), c.leaves);
        // Copy keeps the card, so the card must go back to counting down, now with the shorter
        // interval.
        if (!c.leaves) {
            EXPECT_EQ(popup.dismissTimerInterval(), 2000) << "after the menu, the shorter timer";
        }
        delete popup_;
    }
}

TEST_F(PreviewPopupTest, HoverHoldsTheCardAndLeavingStartsTheShorterTimer)
{
    ScreenshotPreviewPopup& popup = make(path_, { 0, 5000, 2000 });
    EXPECT_TRUE(popup.isDismissTimerActive());
    EXPECT_EQ(popup.dismissTimerInterval(), 5000);
    // Entering stops the countdown. Leaving restarts it with the third timing value (2000), not
    // the first (5000).
    QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), QPointF(50, 50));
    QCoreApplication::sendEvent(&popup, &enter);
    EXPECT_FALSE(popup.isDismissTimerActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&popup, &leave);
    EXPECT_TRUE(popup.isDismissTimerActive());
    EXPECT_EQ(popup.dismissTimerInterval(), 2000);
}

TEST_F(PreviewPopupTest, WithoutInteractionTheCardLeavesByItself)
{
    // Short enough that the card dismisses itself within QTRY's default wait.
    ScreenshotPreviewPopup& popup = make(path_, { 10, 30, 30 });
    QTRY_COMPARE(dismissed, 1);
    EXPECT_TRUE(popup.isLeaving());
    EXPECT_TRUE(opened.isEmpty());
}

TEST(MessageBarTest, TheActionRunsOnceAndClosesTheBar)
{
    QWidget host;
    host.resize(600, 200);
    MessageBar bar(&host);
    host.show();
    QSignalSpy closed(&bar, &MessageBar::closed);
    int runs = 0;
    // The callback and the 2000 duration are passed, so clicking the action must close the bar
    // before any timeout.
    bar.showMessage(
        QStringLiteral("Screenshot saved!"), QStringLiteral("Open"), [&runs] { ++runs; }, 2000, true);
    ASSERT_TRUE(bar.isShown());
    click(bar, bar.actionRect().center());
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(bar.isShown());
    EXPECT_EQ(closed.count(), 1);

    // Without an action the bar offers none, and a short duration closes it.
    bar.showMessage(QStringLiteral("Screenshot failed"), QStringLiteral("Open"), {}, 10, false);
    EXPECT_TRUE(bar.actionRect().isEmpty());
    QTRY_COMPARE(closed.count(), 2);
}

// The overlay screen in a fake window, with the screenshot parts it hosts.
class OverlayScreenshotTest : public pennoxa::testing::OverlayFixture {
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        showOverlay(QSize(800, 500), [this](OverlayScreen& screen) {
            screen.setFileOpeners([this](const QString& path) { viewed << path; },
                [this](const QString& path) { revealed << path; });
        });
    }

    // QRegion::contains with a rectangle is true on partial overlap. The intersection test also
    // makes sure the window's input region covers every pixel of rect.
    bool regionHas(const QRect& rect) const
    {
        QRegion region;
        for (const QRect& part : window_.region.rects()) {
            region += part;
        }
        return region.contains(rect) && (region & rect) == QRegion(rect);
    }

    // Shows the card for a small picture written to path; where it comes to rest in the overlay.
    QRect restingCardFor(const QString& path)
    {
        pennoxa::testing::quarteredScreen(QSize(400, 200)).save(path, "PNG");
        screen_->showScreenshotPreview(path);
        const ScreenshotPreviewPopup* popup = screen_->screenshotPreview();
        // The card rectangle is in the popup's own coordinates, so it is moved by where the popup
        // rests to give overlay coordinates. Without a popup it gives an empty rectangle.
        return popup != nullptr ? popup->cardRect().translated(popup->restingGeometry().topLeft()) : QRect();
    }

    QStringList viewed;
    QStringList revealed;
};

TEST_F(OverlayScreenshotTest, OnlyTheNewestMessageClearsTheShownFlag)
{
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot saved!"), [] {});
    EXPECT_TRUE(screen_->isSnackBarShown());
    // While the bar shows, the whole window takes input. After the close below, the test expects
    // the region to shrink back.
    EXPECT_TRUE(window_.region.isWholeWindow());
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot copied to clipboard!"));
    // The second message replaces the first bar's content, and the flag must still read as shown.
    EXPECT_TRUE(screen_->isSnackBarShown()) << "replacing the first must not count as the bar closing";
    EXPECT_EQ(screen_->messageBar()->text(), QStringLiteral("Screenshot copied to clipboard!"));
    screen_->messageBar()->close();
    EXPECT_FALSE(screen_->isSnackBarShown());
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenshotTest, ALongMessageStaysOnTheDisplayWithItsActionReachable)
{
    // The path is repeated eight times, making the text far wider than the 800-wide overlay. The
    // bar must still fit on screen and keep its action inside itself.
    const QString path = QStringLiteral("/home/someone/a/very/long/folder/name/").repeated(8);
    int revealed = 0;
    screen_->showScreenshotSnackBar(
        QStringLiteral("Screenshot failed: cannot write ") + path, [&revealed] { ++revealed; });
    MessageBar& bar = *screen_->messageBar();
    EXPECT_TRUE(screen_->rect().contains(bar.geometry())) << "bar at " << bar.geometry().x();
    EXPECT_TRUE(bar.rect().contains(bar.actionRect()));
    click(bar, bar.actionRect().center());
    EXPECT_EQ(revealed, 1);
}

TEST_F(OverlayScreenshotTest, TheMessageOpenActionRevealsTheFile)
{
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot saved!"),
        [this] { screen_->openFileLocation(QStringLiteral("/x/shot.png")); });
    MessageBar& bar = *screen_->messageBar();
    // Either the input region covers the bar or the whole window takes input. Both let the click
    // below reach the action.
    EXPECT_TRUE(regionHas(bar.geometry()) || window_.region.isWholeWindow());
    click(bar, bar.actionRect().center());
    EXPECT_EQ(revealed, QStringList { QStringLiteral("/x/shot.png") });
    EXPECT_FALSE(screen_->isSnackBarShown());
}

TEST_F(OverlayScreenshotTest, ThePreviewSitsInTheCornerTakesClicksAndClearsItself)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.png"));
    const QRect card = restingCardFor(path);
    EXPECT_EQ(screen_->previewPath(), path);
    // The offscreen platform's screen holds the overlay, 2 pixels in from its frame.
    const QRect primary = screen_->primaryDisplayArea();
    // The expected corner follows from the fixture's 800 × 500 overlay on the offscreen platform.
    // The card's edges are then checked at 20 and 40 pixels inside it.
    ASSERT_EQ(primary.bottomRight(), QPoint(797, 499));
    EXPECT_EQ(card.right(), primary.right() - 20);
    EXPECT_EQ(card.bottom(), primary.bottom() - 40);

    // A newer screenshot replaces the card; the old one is not dismissed.
    screen_->showScreenshotPreview(path + QStringLiteral(".2"));
    EXPECT_EQ(screen_->previewPath(), path + QStringLiteral(".2"));
    ScreenshotPreviewPopup* popup = screen_->screenshotPreview();
    // Animating out the newest card must clear previewPath, which shows that the replaced card no
    // longer holds the screen's preview state.
    popup->animateOut();
    QTRY_VERIFY(!screen_->previewPath().has_value());
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenshotTest, TheCardsCopyPutsTheFileOnTheClipboardAndAnUnreadableFileNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.png"));
    pennoxa::testing::quarteredScreen(QSize(400, 200)).save(path, "PNG");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray png = file.readAll();
    // Copy is found by its index in menuEntries, which assumes the menu lists its actions in that
    // order, as the popup menu test checks.
    const auto copyFromMenu = [this] {
        ScreenshotPreviewPopup* popup = screen_->screenshotPreview();
        click(*popup, popup->cardRect().center(), Qt::RightButton);
        ASSERT_NE(popup->menu(), nullptr);
        popup->menu()
            ->actions()
            .at(ScreenshotPreviewPopup::menuEntries.indexOf(QStringLiteral("Copy")))
            ->trigger();
        popup->menu()->close();
    };

    // Clears the clipboard first, so the PNG bytes checked below can only come from the copy.
    QGuiApplication::clipboard()->clear();
    screen_->showScreenshotPreview(path);
    copyFromMenu();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png")), png);

    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile brokenFile(broken);
    ASSERT_TRUE(brokenFile.open(QIODevice::WriteOnly));
    brokenFile.write("not a picture");
    brokenFile.close();
    // A known text on the clipboard. The failed copy must leave it in place.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    screen_->showScreenshotPreview(broken);
    copyFromMenu();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_TRUE(screen_->previewPath().has_value()) << "a failed copy leaves the card";
}

TEST_F(OverlayScreenshotTest, OnMonitorsOfUnequalSizeTheCardAndTheMessageSitOnThePrimary)
{
    // The overlay spans more than the primary monitor (here the offscreen platform's 800 x 600
    // screen): its own bottom-right corner is on no monitor.
    screen_->resize(1600, 900);
    // Lets the screen handle the resize before its display area is read.
    runPostedEvents();
    const QRect primary
        = QGuiApplication::primaryScreen()->geometry().translated(-screen_->mapToGlobal(QPoint(0, 0)));
    // Both asserts make sure the primary really ends inside the overlay, otherwise the placement
    // checks below could not tell the two apart.
    ASSERT_LT(primary.right(), 1600 - 1);
    ASSERT_LT(primary.bottom(), 900 - 1);
    EXPECT_EQ(screen_->primaryDisplayArea(), primary.intersected(screen_->rect()));

    QTemporaryDir folder;
    const QRect card = restingCardFor(folder.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(card.right(), primary.right() - 20);
    EXPECT_EQ(card.bottom(), primary.bottom() - 40);

    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot saved!"));
    const QRect bar = screen_->messageBar()->geometry();
    EXPECT_TRUE(primary.contains(bar)) << "the message bar stays on the primary as well";
}

TEST_F(OverlayScreenshotTest, TheAnnotationsRenderAtDevicePixelsWithoutTheToolbar)
{
    model_.setTool(DrawingTool::rectangle);
    drawStroke(model_.drawingState(), { QPointF(100, 100), QPointF(300, 200) });
    // Going back to the cursor tool ends the drawing, so the rectangle is committed before
    // rendering.
    model_.setTool(DrawingTool::cursor);
    runPostedEvents();

    // The layer is 1600 × 1000, twice the 800 × 500 overlay. The rectangle's left edge at x = 100
    // lands on x = 200, and its middle height of 150 lands on y = 300. The point (400, 300) lies
    // inside the outline.
    const QImage layer = screen_->renderAnnotations(QSize(1600, 1000));
    ASSERT_EQ(layer.size(), QSize(1600, 1000));
    EXPECT_GT(qAlpha(layer.pixel(200, 300)), 200) << "the rectangle's left edge, at twice its position";
    EXPECT_EQ(qAlpha(layer.pixel(400, 300)), 0) << "inside the outline";
    // The toolbar's geometry is doubled to match the layer's scale before its centre is sampled.
    const QRect toolbar(screen_->toolbar()->pos() * 2, screen_->toolbar()->size() * 2);
    EXPECT_EQ(qAlpha(layer.pixel(toolbar.center())), 0) << "the toolbar is not in the picture";

    QImage desktop(1600, 1000, QImage::Format_RGB32);
    desktop.fill(Qt::green);
    // A green desktop, so any non-green pixel in the result must come from the layer.
    const QImage shot = OverlayScreenCapture::compose(desktop, layer);
    EXPECT_EQ(shot.pixel(400, 300), qRgb(0, 255, 0));
    EXPECT_NE(shot.pixel(200, 300), qRgb(0, 255, 0));
}

TEST_F(OverlayScreenshotTest, TheWhiteboardHidesTheDesktopInThePictureAsOnScreen)
{
    settings_.setWhiteboardColor(0xFFFFFFFF);
    model_.setTool(DrawingTool::rectangle);
    drawStroke(model_.drawingState(), { QPointF(100, 100), QPointF(300, 200) });
    // Called twice in this test: the first call turns the whiteboard on, the call at the end turns
    // it off again.
    model_.toggleWhiteboardMode(false);
    runPostedEvents();
    WhiteboardBackground& whiteboard = *screen_->whiteboard();
    // Jumps the fade to its end, so the whiteboard is fully opaque in the render instead of partly
    // see-through.
    whiteboard.fade().setCurrentTime(whiteboard.fade().duration());
    ASSERT_EQ(whiteboard.opacity(), 1.0);

    QImage desktop(1600, 1000, QImage::Format_RGB32);
    desktop.fill(Qt::green);
    const QImage shot = OverlayScreenCapture::compose(desktop, screen_->renderAnnotations(desktop.size()));
    EXPECT_EQ(shot.pixel(400, 300), qRgb(255, 255, 255)) << "the whiteboard, not the desktop below it";
    // A far corner, away from the drawing, must also be whiteboard.
    EXPECT_EQ(shot.pixel(1500, 900), qRgb(255, 255, 255));
    const QRgb edge = shot.pixel(200, 300);
    // Tells the drawn edge apart from both the white board and the green desktop.
    EXPECT_GT(qRed(edge), 200);
    EXPECT_LT(qGreen(edge), 120) << "the drawing lies over the whiteboard";

    model_.toggleWhiteboardMode(false);
    runPostedEvents();
    whiteboard.fade().setCurrentTime(whiteboard.fade().duration());
    const QImage without = OverlayScreenCapture::compose(desktop, screen_->renderAnnotations(desktop.size()));
    EXPECT_EQ(without.pixel(400, 300), qRgb(0, 255, 0)) << "with the whiteboard off the desktop shows";
}

TEST_F(OverlayScreenshotTest, TheRegionSelectionCoversTheOverlayAndANewerOneCancelsTheOlder)
{
    QList<std::optional<QRect>> answers;
    const QImage frozen = pennoxa::testing::quarteredScreen(QSize(800, 500));
    // The frozen picture is the same 800 × 500 as the overlay, so the answer's pixel values equal
    // the logical drag positions.
    screen_->selectRegion(frozen, [&answers](std::optional<QRect> rect) { answers << rect; });
    ASSERT_NE(screen_->regionSelector(), nullptr);
    EXPECT_EQ(screen_->regionSelector()->geometry(), screen_->rect());
    EXPECT_TRUE(window_.focused) << "Escape must reach the selection";
    EXPECT_TRUE(regionHas(screen_->rect()));

    // Starting a second selection must answer the first with an empty optional before the new one
    // takes over.
    screen_->selectRegion(frozen, [&answers](std::optional<QRect> rect) { answers << rect; });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].has_value());
    RegionSelector* selector = screen_->regionSelector();
    QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(selector, QPoint(50, 30));
    QTest::mouseRelease(selector, Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_EQ(answers.size(), 2);
    // The drag from (10, 10) to (50, 30) at scale one gives a 40 × 20 rectangle.
    EXPECT_EQ(answers[1], QRect(10, 10, 40, 20));
}

TEST_F(OverlayScreenshotTest, TheWindowManagersLateFocusLeavesTheKeysWithTheSelection)
{
    QList<std::optional<QRect>> answers;
    screen_->selectRegion(pennoxa::testing::quarteredScreen(QSize(800, 500)),
        [&answers](std::optional<QRect> rect) { answers << rect; });
    // Sends the window manager's focus notification after the selection has started, to check that
    // it does not pull the keys away from the selector.
    for (WindowEventListener* listener : window_.listeners) {
        listener->onWindowFocus();
    }
    QWidget* keys = screen_->window()->focusWidget();
    ASSERT_EQ(keys, screen_->regionSelector());
    QTest::keyClick(keys, Qt::Key_Escape);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].has_value());

    // With the selection gone the screen takes the keys back (Delete for a privacy region).
    runPostedEvents();
    for (WindowEventListener* listener : window_.listeners) {
        listener->onWindowFocus();
    }
    EXPECT_EQ(screen_->window()->focusWidget(), screen_.get());
}

} // namespace

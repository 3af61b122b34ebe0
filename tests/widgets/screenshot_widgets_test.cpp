#include "OverlayFixture.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/OverlayScreen.h"
#include "screens/OverlayScreenCapture.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeUserCapture.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "widgets/MessageBar.h"
#include "widgets/RegionSelector.h"
#include "widgets/ScreenshotPreviewPopup.h"
#include "widgets/toolbar/FloatingToolbar.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeHotkeyFacility;

namespace {

void click(QWidget& widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&widget, button, {}, at);
    QTest::mouseRelease(&widget, button, {}, at);
}

// A small picture of the screen at scale 2 and a selector over a 100 × 50 logical area.
class RegionSelectorTest : public ::testing::Test {
protected:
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
        answer = QRect(1, 1, 1, 1);
        RegionSelector& selector = start();
        c.act(selector);
        EXPECT_EQ(answers, c.answers);
        if (c.answers == 1) {
            EXPECT_FALSE(answer.has_value());
        }
        delete selector_;
    }
}

// A real PNG in a temporary folder and a card with short timings.
class PreviewPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = folder_.filePath(QStringLiteral("shot.png"));
        pennoxa::testing::quarteredScreen(QSize(400, 100)).save(path_, "PNG");
        host_.resize(800, 600);
        host_.show();
    }

    ScreenshotPreviewPopup& make(
        const QString& path, ScreenshotPreviewPopup::Timing timing = { 0, 60000, 60000 })
    {
        popup_ = new ScreenshotPreviewPopup(
            path, [this](const QString& file) { opened << file; }, [this] { ++dismissed; }, &host_, timing);
        popup_->setRestingPosition(QPoint(580, 400));
        popup_->show();
        return *popup_;
    }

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

    ScreenshotPreviewPopup& broken = make(folder_.filePath(QStringLiteral("deleted.png")));
    EXPECT_FALSE(broken.hasImage());
    EXPECT_EQ(broken.cardSize(), QSize(200, 28 + ScreenshotPreviewPopup::brokenImageHeight));
}

TEST_F(PreviewPopupTest, ClickingTheCardOpensEveryTimeButDismissesOnce)
{
    ScreenshotPreviewPopup& popup = make(path_);
    click(popup, cardCentre());
    click(popup, cardCentre());
    EXPECT_EQ(opened, (QStringList { path_, path_ }));
    EXPECT_TRUE(popup.isLeaving());
    QTRY_COMPARE(dismissed, 1);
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

TEST_F(PreviewPopupTest, HoverHoldsTheCardAndLeavingStartsTheShorterTimer)
{
    ScreenshotPreviewPopup& popup = make(path_, { 0, 5000, 2000 });
    EXPECT_TRUE(popup.isDismissTimerActive());
    EXPECT_EQ(popup.dismissTimerInterval(), 5000);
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

    bool regionHas(const QRect& rect) const
    {
        QRegion region;
        for (const QRect& part : window_.region.rects()) {
            region += part;
        }
        return region.contains(rect) && (region & rect) == QRegion(rect);
    }

    QStringList viewed;
    QStringList revealed;
};

TEST_F(OverlayScreenshotTest, OnlyTheNewestMessageClearsTheShownFlag)
{
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot saved!"), [] {});
    EXPECT_TRUE(screen_->isSnackBarShown());
    EXPECT_TRUE(window_.region.isWholeWindow());
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot copied to clipboard!"));
    EXPECT_TRUE(screen_->isSnackBarShown()) << "replacing the first must not count as the bar closing";
    EXPECT_EQ(screen_->messageBar()->text(), QStringLiteral("Screenshot copied to clipboard!"));
    screen_->messageBar()->close();
    EXPECT_FALSE(screen_->isSnackBarShown());
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenshotTest, TheMessageOpenActionRevealsTheFile)
{
    screen_->showScreenshotSnackBar(QStringLiteral("Screenshot saved!"),
        [this] { screen_->openFileLocation(QStringLiteral("/x/shot.png")); });
    MessageBar& bar = *screen_->messageBar();
    EXPECT_TRUE(regionHas(bar.geometry()) || window_.region.isWholeWindow());
    click(bar, bar.actionRect().center());
    EXPECT_EQ(revealed, QStringList { QStringLiteral("/x/shot.png") });
    EXPECT_FALSE(screen_->isSnackBarShown());
}

TEST_F(OverlayScreenshotTest, ThePreviewSitsInTheCornerTakesClicksAndClearsItself)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.png"));
    pennoxa::testing::quarteredScreen(QSize(400, 200)).save(path, "PNG");
    screen_->showScreenshotPreview(path);
    ScreenshotPreviewPopup* popup = screen_->screenshotPreview();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(screen_->previewPath(), path);
    const QRect card = popup->cardRect().translated(popup->restingGeometry().topLeft());
    EXPECT_EQ(card.right(), 800 - 20 - 1);
    EXPECT_EQ(card.bottom(), 500 - 40 - 1);

    // A newer screenshot replaces the card; the old one is not dismissed.
    screen_->showScreenshotPreview(path + QStringLiteral(".2"));
    EXPECT_EQ(screen_->previewPath(), path + QStringLiteral(".2"));
    popup = screen_->screenshotPreview();
    popup->animateOut();
    QTRY_VERIFY(!screen_->previewPath().has_value());
    EXPECT_FALSE(window_.region.isWholeWindow());
}

TEST_F(OverlayScreenshotTest, TheAnnotationsRenderAtDevicePixelsWithoutTheToolbar)
{
    model_.setTool(DrawingTool::rectangle);
    drawStroke(model_.drawingState(), { QPointF(100, 100), QPointF(300, 200) });
    model_.setTool(DrawingTool::cursor);
    runPostedEvents();

    const QImage layer = screen_->renderAnnotations(QSize(1600, 1000));
    ASSERT_EQ(layer.size(), QSize(1600, 1000));
    EXPECT_GT(qAlpha(layer.pixel(200, 300)), 200) << "the rectangle's left edge, at twice its position";
    EXPECT_EQ(qAlpha(layer.pixel(400, 300)), 0) << "inside the outline";
    const QRect toolbar(screen_->toolbar()->pos() * 2, screen_->toolbar()->size() * 2);
    EXPECT_EQ(qAlpha(layer.pixel(toolbar.center())), 0) << "the toolbar is not in the picture";

    QImage desktop(1600, 1000, QImage::Format_RGB32);
    desktop.fill(Qt::green);
    const QImage shot = OverlayScreenCapture::compose(desktop, layer);
    EXPECT_EQ(shot.pixel(400, 300), qRgb(0, 255, 0));
    EXPECT_NE(shot.pixel(200, 300), qRgb(0, 255, 0));
}

TEST_F(OverlayScreenshotTest, TheRegionSelectionCoversTheOverlayAndANewerOneCancelsTheOlder)
{
    QList<std::optional<QRect>> answers;
    const QImage frozen = pennoxa::testing::quarteredScreen(QSize(800, 500));
    screen_->selectRegion(frozen, [&answers](std::optional<QRect> rect) { answers << rect; });
    ASSERT_NE(screen_->regionSelector(), nullptr);
    EXPECT_EQ(screen_->regionSelector()->geometry(), screen_->rect());
    EXPECT_TRUE(window_.focused) << "Escape must reach the selection";
    EXPECT_TRUE(regionHas(screen_->rect()));

    screen_->selectRegion(frozen, [&answers](std::optional<QRect> rect) { answers << rect; });
    ASSERT_EQ(answers.size(), 1);
    EXPECT_FALSE(answers[0].has_value());
    RegionSelector* selector = screen_->regionSelector();
    QTest::mousePress(selector, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(selector, QPoint(50, 30));
    QTest::mouseRelease(selector, Qt::LeftButton, {}, QPoint(50, 30));
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers[1], QRect(10, 10, 40, 20));
}

} // namespace

/*
 * Tests ScreenshotService: the twelve-hour file name, the choice of downloads folder, and captures
 * over a fake screen that go to a folder, to the clipboard or through a region pick. Each capture
 * ends by calling a done callback with a UserScreenshot. Its outcome is saved, copied, cancelled
 * or failed, with an error text when the capture did not succeed. The fixture fixes the clock and
 * seeds the clipboard with text, so a test can check both the file name and whether the clipboard
 * was touched.
 */
#include "platform/ChannelRegistry.h"
#include "services/ScreenshotService.h"
#include "support/FakeUserCapture.h"
#include "support/ModelFixtures.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeUserCapture;

namespace {

struct NameCase {
    QDateTime time;
    const char* expected;
};

class FileNameTest : public ::testing::TestWithParam<NameCase> { };

TEST_P(FileNameTest, FollowsTheTwelveHourPattern)
{
    EXPECT_EQ(ScreenshotService::generateFileName(GetParam().time), QString::fromUtf8(GetParam().expected));
}

QDateTime at(int year, int month, int day, int hour, int minute, int second)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Hour 0 becomes 12 AM and hour 12 becomes 12 PM; the hour has no leading zero, as in 9.30.00,
// while minutes and seconds keep two digits.
INSTANTIATE_TEST_SUITE_P(Times, FileNameTest,
    ::testing::Values(
        NameCase { at(2024, 3, 7, 14, 5, 9), "Pennoxa Screenshot 2024-03-07 at 2.05.09 PM.png" },
        NameCase { at(2024, 3, 7, 0, 5, 9), "Pennoxa Screenshot 2024-03-07 at 12.05.09 AM.png" },
        NameCase { at(2024, 3, 7, 12, 0, 0), "Pennoxa Screenshot 2024-03-07 at 12.00.00 PM.png" },
        NameCase { at(2025, 1, 1, 9, 30, 0), "Pennoxa Screenshot 2025-01-01 at 9.30.00 AM.png" },
        NameCase { at(2025, 12, 31, 23, 59, 59), "Pennoxa Screenshot 2025-12-31 at 11.59.59 PM.png" },
        NameCase { at(2025, 11, 30, 11, 59, 59), "Pennoxa Screenshot 2025-11-30 at 11.59.59 AM.png" }));

TEST(DownloadsPathTest, PrefersAnExistingReportedFolderThenHomeDownloadsThenHome)
{
    QTemporaryDir root;
    const QString withDownloads = root.filePath(QStringLiteral("a"));
    const QString bare = root.filePath(QStringLiteral("b"));
    QDir().mkpath(withDownloads + QStringLiteral("/Downloads"));
    QDir().mkpath(bare);
    const QString reported = root.filePath(QStringLiteral("xdg-downloads"));
    QDir().mkpath(reported);
    const QString missing = root.filePath(QStringLiteral("not-there"));

    struct Case {
        std::optional<QString> reported;
        QString home, profile;
        std::optional<QString> expected;
    };
    // The reported folder wins only if it exists; otherwise home/Downloads is used if it exists,
    // else home itself. An empty home falls back to the profile folder in the same way, and with
    // no usable folder the result is nullopt.
    const Case cases[] = {
        { reported, bare, {}, reported },
        { missing, withDownloads, {}, withDownloads + QStringLiteral("/Downloads") },
        { std::nullopt, bare, {}, bare },
        { std::nullopt, {}, withDownloads, withDownloads + QStringLiteral("/Downloads") },
        { missing, {}, {}, std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenshotService::downloadsPath(c.reported, c.home, c.profile), c.expected)
            << c.home.toStdString() << " / " << c.profile.toStdString();
    }
}

// The service over a fake screen, writing into a temporary folder at a fixed time.
class UserScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 2024-03-07 14:05:09, the time that gives the name in expectedPath.
        clock_.now = QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)).toMSecsSinceEpoch();
        service_.setUserCaptureSource(&source_);
        // The text "before" lets tests check that folder and failed captures leave the clipboard
        // alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }

    // Returns the result that the start function gives through done; a region capture still
    // waiting for its pick returns an empty UserScreenshot instead, and otherwise a missing result
    // fails the test.
    UserScreenshot run(const std::function<void(ScreenshotService&, const ScreenshotService::Done&)>& start)
    {
        std::optional<UserScreenshot> result;
        start(service_, [&result](const UserScreenshot& shot) { result = shot; });
        // A pending region means done has not run yet; the caller answers the pick itself.
        if (source_.pendingRegion) {
            return {};
        }
        EXPECT_TRUE(result.has_value());
        return result.value_or(UserScreenshot {});
    }

    QString expectedPath() const
    {
        return QDir(folder_.path())
            .filePath(QStringLiteral("Pennoxa Screenshot 2024-03-07 at 2.05.09 PM.png"));
    }

    static QImage clipboardPng()
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Reads the image/png data on the clipboard, or gives a null image when there is no MIME
        // data.
        return data != nullptr ? QImage::fromData(data->data(QStringLiteral("image/png")), "PNG") : QImage();
    }

    // Hidden files are listed too, so a temporary file left beside the picture would show.
    QStringList filesInFolder() const { return QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden); }

    FakeClock clock_;
    ChannelRegistry registry_;
    ScreenshotService service_ { registry_, clock_.clock() };
    FakeUserCapture source_;
    QTemporaryDir folder_;
};

TEST_F(UserScreenshotTest, WholeScreenIntoAFolderWritesThePictureAndCopiesIt)
{
    const UserScreenshot shot
        = run([this](ScreenshotService& s, const auto& done) { s.captureToDirectory(folder_.path(), done); });

    ASSERT_EQ(shot.outcome, UserScreenshot::Outcome::saved) << shot.error.toStdString();
    EXPECT_EQ(shot.path, expectedPath());
    const QImage written(shot.path, "PNG");
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), source_.screen);
    // A whole-screen capture into a folder also puts the picture on the clipboard, and the folder
    // holds only that one file.
    EXPECT_EQ(clipboardPng().convertToFormat(QImage::Format_RGB32), source_.screen);
    EXPECT_EQ(filesInFolder(), QStringList { QFileInfo(expectedPath()).fileName() });
}

TEST_F(UserScreenshotTest, RegionIntoAFolderIsExactlyTheDraggedAreaAndLeavesTheClipboard)
{
    std::optional<UserScreenshot> result;
    service_.captureRegionToDirectory(
        folder_.path(), [&result](const UserScreenshot& shot) { result = shot; });
    ASSERT_TRUE(source_.pendingRegion);
    // The pick is offered over a frozen picture equal to the screen.
    EXPECT_EQ(source_.frozen, source_.screen);
    // Across the centre: five columns of each left and right quarter, three rows of each half.
    source_.answerRegion(QRect(15, 7, 10, 6));

    ASSERT_TRUE(result && result->outcome == UserScreenshot::Outcome::saved);
    const QImage written = QImage(result->path, "PNG").convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(written, source_.screen.copy(15, 7, 10, 6));
    // Pixel (4, 2) is screen (19, 9), the last one in the upper-left quarter, and (5, 3) is screen
    // (20, 10), the first one in the lower-right quarter.
    EXPECT_EQ(written.pixel(4, 2), qRgb(255, 0, 0));
    EXPECT_EQ(written.pixel(5, 3), qRgb(255, 255, 0));
    // A region saved to a folder does not touch the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(UserScreenshotTest, ClipboardModesPutAPngOnTheClipboardAndWriteNoFile)
{
    const UserScreenshot whole
        = run([](ScreenshotService& s, const auto& done) { s.captureToClipboard(done); });
    EXPECT_EQ(whole.outcome, UserScreenshot::Outcome::copied);
    EXPECT_EQ(clipboardPng().convertToFormat(QImage::Format_RGB32), source_.screen);

    std::optional<UserScreenshot> region;
    service_.captureRegionToClipboard([&region](const UserScreenshot& shot) { region = shot; });
    source_.answerRegion(QRect(30, 0, 10, 10));
    ASSERT_TRUE(region);
    EXPECT_EQ(region->outcome, UserScreenshot::Outcome::copied);
    EXPECT_EQ(clipboardPng().convertToFormat(QImage::Format_RGB32), source_.screen.copy(30, 0, 10, 10));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

TEST_F(UserScreenshotTest, CancelledOrEmptyRegionWritesNothing)
{
    // A cancelled pick and a zero-width rectangle both end as cancelled.
    for (const std::optional<QRect>& answer : { std::optional<QRect>(), std::optional(QRect(5, 5, 0, 9)) }) {
        std::optional<UserScreenshot> result;
        service_.captureRegionToDirectory(
            folder_.path(), [&result](const UserScreenshot& shot) { result = shot; });
        source_.answerRegion(answer);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->outcome, UserScreenshot::Outcome::cancelled);
    }
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(UserScreenshotTest, ASlowDesktopIsWaitedForAndItsPictureSaved)
{
    source_.holdGrabs = true;
    std::optional<UserScreenshot> result;
    service_.captureToDirectory(folder_.path(), [&result](const UserScreenshot& shot) { result = shot; });
    // While the grab is held, nothing is reported or written.
    EXPECT_FALSE(result);
    EXPECT_TRUE(filesInFolder().isEmpty());

    source_.answerGrab();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->outcome, UserScreenshot::Outcome::saved) << result->error.toStdString();
    EXPECT_EQ(QImage(result->path, "PNG").convertToFormat(QImage::Format_RGB32), source_.screen);
}

TEST_F(UserScreenshotTest, ADialogCancelledOnTheDesktopWritesNothingAndSaysWhy)
{
    source_.desktopCancels = true;
    source_.failure = QStringLiteral("the desktop's screenshot dialog was dismissed");
    // Both whole-screen and region captures report the desktop's cancel as cancelled with its
    // reason as the error, and no region pick is left waiting.
    for (const bool region : { false, true }) {
        const UserScreenshot shot = run([region, this](ScreenshotService& s, const auto& done) {
            region ? s.captureRegionToDirectory(folder_.path(), done)
                   : s.captureToDirectory(folder_.path(), done);
        });
        EXPECT_EQ(shot.outcome, UserScreenshot::Outcome::cancelled);
        EXPECT_EQ(shot.error, source_.failure);
    }
    EXPECT_FALSE(source_.pendingRegion);
    EXPECT_TRUE(filesInFolder().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(UserScreenshotTest, FailuresExplainThemselvesAndLeaveNoFile)
{
    const QString plainFile = folder_.filePath(QStringLiteral("a-file"));
    QFile(plainFile).open(QIODevice::WriteOnly);
    struct Case {
        QString folder;
        QString grabFailure;
        const char* errorContains;
    };
    // A folder that does not exist, a path that is a plain file and a failed grab all fail, with
    // the folder name or the grab's message in the error.
    const Case cases[] = {
        { folder_.filePath(QStringLiteral("missing")), {}, "missing" },
        { plainFile, {}, "a-file" },
        { folder_.path(), QStringLiteral("BadMatch from GetImage"), "BadMatch" },
    };
    for (const Case& c : cases) {
        source_.failure = c.grabFailure;
        const UserScreenshot shot
            = run([&c](ScreenshotService& s, const auto& done) { s.captureToDirectory(c.folder, done); });
        EXPECT_EQ(shot.outcome, UserScreenshot::Outcome::failed);
        EXPECT_TRUE(shot.error.contains(QString::fromUtf8(c.errorContains))) << shot.error.toStdString();
    }
    // Only the plain file made by the test remains, so a failed capture leaves nothing behind.
    EXPECT_EQ(filesInFolder(), QStringList { QStringLiteral("a-file") });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(UserScreenshotTest, WithoutACaptureNothingIsAskedOfTheScreen)
{
    source_.available = false;
    // Without a capture source, access is denied and the screen is never grabbed.
    EXPECT_FALSE(service_.isAccessAllowed());
    const UserScreenshot shot
        = run([](ScreenshotService& s, const auto& done) { s.captureToClipboard(done); });
    EXPECT_EQ(shot.outcome, UserScreenshot::Outcome::failed);
    EXPECT_EQ(source_.grabs, 0);
}

TEST_F(UserScreenshotTest, ASecondShotInTheSameSecondReplacesTheFirst)
{
    // Both shots happen at the same fixed time, so they share a name; the 8×8 second picture
    // replaces the first, and only one file is left.
    run([this](ScreenshotService& s, const auto& done) { s.captureToDirectory(folder_.path(), done); });
    source_.screen = pennoxa::testing::quarteredScreen(QSize(8, 8));
    const UserScreenshot second
        = run([this](ScreenshotService& s, const auto& done) { s.captureToDirectory(folder_.path(), done); });
    EXPECT_EQ(QImage(second.path, "PNG").size(), QSize(8, 8));
    EXPECT_EQ(filesInFolder().size(), 1);
}

} // namespace

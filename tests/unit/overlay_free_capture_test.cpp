/*
 * Tests ScreenshotService taking a desktop picture without the overlay. The fixture scripts the
 * host's capture channel through a ChannelRegistry handler and records each call in order, so
 * tests can check that captureDesktop runs between turning capture exclusion on and off. Replies
 * cover images, PNG bytes, ready, pending and failed futures, errors and unimplemented methods;
 * when none gives a picture, the fallback grabber runs while the overlay is still excluded.
 * Further tests cover failure log lines, overlapping captures sharing one exclusion, writing a PNG
 * file, and removing files not yet handed over. TMPDIR points at a per-test directory so leftover
 * temporary files can be counted.
 */
#include "platform/ChannelRegistry.h"
#include "services/ScreenshotService.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

using namespace pennoxa;

namespace {

// A small image filled with one colour; tests compare images after converting to RGB32.
QImage picture(QRgb color)
{
    return pennoxa::testing::filledImage({ 6, 4 }, color);
}

// The host's answer when it reads the screen beside the UI: a picture still to come.
QFuture<QImage> failedPicture()
{
    // The future is already finished with an exception, standing for a host read that failed.
    QPromise<QImage> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error("the X connection broke")));
    promise.finish();
    return promise.future();
}

// Encodes an image as PNG bytes in memory, one of the reply forms the service has to decode.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The host's capture channel as a script: what it answers, and the calls it saw in order.
class ScreenshotServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // TMPDIR is saved, pointed at the test's own directory and restored in TearDown, so
        // temporaryFiles() lists whatever the service leaves under the temp path.
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        // Records its call and returns whatever image the test holds in fallback at that moment.
        service.setFallbackGrabber([this] {
            calls.append(QStringLiteral("fallback"));
            return fallback;
        });
        // setExcludeFromCapture is recorded as exclude on or off according to its boolean argument
        // and answered with excludeReply; any other method is recorded by name and answered with
        // captureReply.
        registry.setHandler(channels::capture, [this](const QString& method, const QVariant& argument) {
            if (method == QLatin1String("setExcludeFromCapture")) {
                calls.append(
                    argument.toBool() ? QStringLiteral("exclude on") : QStringLiteral("exclude off"));
                return excludeReply;
            }
            calls.append(method);
            return captureReply;
        });
    }

    void TearDown() override { qputenv("TMPDIR", previousTmp); }

    QImage captureImage()
    {
        std::optional<QImage> answer;
        service.captureOverlaySnapshotImage([&answer](QImage image) { answer = std::move(image); });
        // The answer has to come asynchronously; a callback run before the call returns fails
        // here.
        EXPECT_FALSE(answer.has_value()) << "answered before the compositor could settle";
        // Spins the event loop for up to five seconds; on timeout a null image is returned, so the
        // caller's comparison fails too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
        return answer.value_or(QImage());
    }

    std::optional<QString> captureFile(const QString& folder)
    {
        // A separate flag tells an answer of no file apart from no answer yet.
        bool answered = false;
        std::optional<QString> path;
        service.captureOverlaySnapshotToFile(folder, [&](std::optional<QString> written) {
            answered = true;
            path = std::move(written);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        return path;
    }

    QStringList temporaryFiles() const { return QDir(temp.path()).entryList(QDir::Files); }

    QTemporaryDir temp;
    QByteArray previousTmp;
    ChannelRegistry registry;
    ScreenshotService service { registry };
    pennoxa::test::LogCapture log;
    QStringList calls;
    ChannelReply excludeReply = ChannelReply::success(true);
    // Default reply: a picture in a colour different from the fallback's, so a test can tell which
    // source produced the image.
    ChannelReply captureReply = ChannelReply::success(QVariant::fromValue(picture(0xFF00FF00)));
    QImage fallback = picture(0xFF0000FF);
};

TEST_F(ScreenshotServiceTest, CapturesBetweenExcludingAndRestoringTheOverlay)
{
    struct Case {
        const char* name;
        QVariant reply;
    };
    // The same picture delivered as an image, as PNG bytes and as a ready future has to decode to
    // the same pixels.
    const Case cases[] = {
        { "picture", QVariant::fromValue(picture(0xFF00FF00)) },
        { "png bytes", pngOf(picture(0xFF00FF00)) },
        { "picture to come", QVariant::fromValue(QtFuture::makeReadyFuture(picture(0xFF00FF00))) },
    };
    for (const Case& c : cases) {
        calls.clear();
        captureReply = ChannelReply::success(c.reply);
        const QImage image = captureImage();
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), picture(0xFF00FF00)) << c.name;
        EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop", "exclude off" })) << c.name;
    }
    // Successful captures log nothing.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ScreenshotServiceTest, WithoutAHostPictureTheFallbackIsTakenStillExcluded)
{
    // None of these replies gives a usable picture: no value, a non-image value, empty bytes, a
    // future holding a null image, a failed future, an error and an unimplemented method.
    const ChannelReply noPicture[] = {
        ChannelReply::success(QVariant()),
        ChannelReply::success(false),
        ChannelReply::success(QByteArray()),
        ChannelReply::success(QVariant::fromValue(QtFuture::makeReadyFuture(QImage()))),
        ChannelReply::success(QVariant::fromValue(failedPicture())),
        ChannelReply::error(QStringLiteral("CAPTURE"), QStringLiteral("no display")),
        ChannelReply::notImplemented(),
    };
    for (const ChannelReply& reply : noPicture) {
        calls.clear();
        captureReply = reply;
        EXPECT_EQ(captureImage().convertToFormat(QImage::Format_RGB32), fallback);
        // The fallback runs before the exclusion is lifted, so it also sees the desktop without
        // the overlay.
        EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop", "fallback", "exclude off" }));
        EXPECT_TRUE(temporaryFiles().isEmpty()) << temporaryFiles().join(u' ').toStdString();
    }
}

TEST_F(ScreenshotServiceTest, APictureTakenBesideTheUiKeepsTheOverlayOutUntilItArrives)
{
    // Left unfinished, so the reply stays pending until the test adds a result.
    QPromise<QImage> promise;
    promise.start();
    captureReply = ChannelReply::success(QVariant::fromValue(promise.future()));
    std::optional<QImage> answer;
    service.captureOverlaySnapshotImage([&answer](QImage image) { answer = std::move(image); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.contains(QStringLiteral("captureDesktop")); }, 5000));
    // A short wait gives the service a chance to answer or lift the exclusion too early.
    QTest::qWait(50);
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop" })) << "the overlay came back too early";

    // Once the promise completes, the answer arrives and only then is the exclusion lifted.
    promise.addResult(picture(0xFF00FF00));
    promise.finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 5000));
    EXPECT_EQ(answer->convertToFormat(QImage::Format_RGB32), picture(0xFF00FF00));
    EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop", "exclude off" }));
}

TEST_F(ScreenshotServiceTest, AFailedExclusionStillCapturesAndIsNotUndone)
{
    for (const ChannelReply& reply :
        { ChannelReply::success(false), ChannelReply::error(QStringLiteral("GONE")) }) {
        calls.clear();
        excludeReply = reply;
        EXPECT_FALSE(captureImage().isNull());
        // No exclude off is sent after an exclusion that did not take, yet the capture still runs.
        EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop" }));
    }
}

TEST_F(ScreenshotServiceTest, NoPictureAtAllGivesNoneAndOneLogLine)
{
    captureReply = ChannelReply::success(QVariant());
    // With the fallback cleared there is no source of a picture at all.
    fallback = QImage();
    EXPECT_TRUE(captureImage().isNull());
    // The exclusion is lifted even though nothing was captured.
    EXPECT_EQ(calls.last(), QStringLiteral("exclude off"));
    EXPECT_EQ(log.lines(),
        QStringList({ "ScreenshotService.captureOverlaySnapshotImage failed: no picture of the desktop" }));
}

TEST_F(ScreenshotServiceTest, BytesThatAreNoPngGiveNoneAndALogLine)
{
    // The bytes begin like a PNG signature but are not an image; exactly one failure line must be
    // logged.
    captureReply = ChannelReply::success(QByteArray("\x89PNG but not really"));
    EXPECT_TRUE(captureImage().isNull());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ScreenshotService.captureOverlaySnapshotImage failed: "))
                  .size(),
        1);
}

TEST_F(ScreenshotServiceTest, OverlappingCapturesShareOneExclusion)
{
    int answers = 0;
    // Both requests are made before either answers; one exclude on and one exclude off bracket
    // both captureDesktop calls.
    service.captureOverlaySnapshotImage([&](const QImage&) { ++answers; });
    service.captureOverlaySnapshotImage([&](const QImage&) { ++answers; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 2; }, 5000));
    EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop", "captureDesktop", "exclude off" }));
}

TEST_F(ScreenshotServiceTest, WritesTheOverlayFreePictureIntoTheFolder)
{
    QTemporaryDir folder;
    // Writes into a separate folder; the file name carries a fixed prefix and a .png suffix.
    const auto path = captureFile(folder.path());
    ASSERT_TRUE(path.has_value());
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith(QStringLiteral("pennoxa_overlay_")));
    EXPECT_TRUE(path->endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_EQ(QImage(*path).convertToFormat(QImage::Format_RGB32), picture(0xFF00FF00));
    EXPECT_EQ(calls, QStringList({ "exclude on", "captureDesktop", "exclude off" }));
}

TEST_F(ScreenshotServiceTest, AFileThatCannotBeWrittenOrCapturedIsNone)
{
    // A folder that does not exist makes the write fail, giving no path and one log line.
    EXPECT_FALSE(captureFile(temp.path() + QStringLiteral("/missing/folder")).has_value());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("ScreenshotService.captureOverlaySnapshotToFile failed: "))
                  .size(),
        1);

    // With no picture either, nothing is written and no temporary file stays behind.
    captureReply = ChannelReply::success(QVariant());
    fallback = QImage();
    EXPECT_FALSE(captureFile(temp.path()).has_value());
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(ScreenshotServiceTest, FilesNotYetHandedOverAreRemovedAtQuit)
{
    // Large enough that writing it takes longer than handing the capture to the writer.
    QImage large(3000, 2000, QImage::Format_RGB32);
    large.fill(0xFF336699);
    captureReply = ChannelReply::success(QVariant::fromValue(large));
    bool answered = false;
    service.captureOverlaySnapshotToFile(
        temp.path(), [&](const std::optional<QString>&) { answered = true; });
    // Waits until the capture is done and the exclusion lifted, while the large file is still
    // being written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.contains(QStringLiteral("exclude off")); }, 5000));
    ASSERT_FALSE(answered);
    // Removes the unfinished file right away; the callback must not run afterwards, even once the
    // write would have finished.
    service.discardPendingFiles();
    EXPECT_TRUE(temporaryFiles().isEmpty());
    QTest::qWait(20);
    EXPECT_FALSE(answered);
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

} // namespace

/*
 * Unit tests for the host channels, which answer named method calls with a ChannelReply: screen
 * layout, capture exclusion and desktop capture, the current workspace, and launch at startup.
 * Each channel is built over one collaborator: a layout provider, a capture target, a desktop
 * source or an AutostartEntry. The fakes here record what a channel asks of them and return set
 * values, so each reply can be checked against known input. The launch-at-startup tests instead
 * use a real file under a temporary directory and check the entry on disk. They also plant a file
 * or folder where the entry or its folder must go, to cause failures.
 */
#include "platform/host/AutostartEntry.h"
#include "platform/host/CaptureChannel.h"
#include "platform/host/CurrentDesktopSource.h"
#include "platform/host/LaunchAtStartupChannel.h"
#include "platform/host/OverlayCaptureTarget.h"
#include "platform/host/ScreenChannel.h"
#include "platform/host/WorkspaceChannel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Records the last exclusion the channel asked for in excluded, which stays empty if it was never
// asked, and returns image from both capture paths; the background path wraps it in an already
// finished future, giving a null QImage when image is empty.
class FakeCaptureTarget final : public OverlayCaptureTarget {
public:
    bool exists = true;
    std::optional<bool> excluded;
    std::optional<QImage> image;

    bool windowExists() const override { return exists; }
    void setExcludedFromCapture(bool value) override { excluded = value; }
    std::optional<QImage> captureWindowArea() override { return image; }
    QFuture<QImage> captureWindowAreaInBackground() override
    {
        return QtFuture::makeReadyFuture(image.value_or(QImage()));
    }
};

// Returns whatever desktop holds, so a test can also give the channel no desktop at all.
class FakeDesktop final : public CurrentDesktopSource {
public:
    std::optional<quint32> desktop;
    std::optional<quint32> currentDesktop() const override { return desktop; }
};

// Builds the map one screen is expected as, with each of the four values stored as a double.
QVariantMap frame(double x, double y, double width, double height)
{
    return { { QStringLiteral("x"), x }, { QStringLiteral("y"), y }, { QStringLiteral("width"), width },
        { QStringLiteral("height"), height } };
}

TEST(ScreenChannel, ListsEveryDisplayAsDoublesInProgramCoordinates)
{
    ScreenLayout layout;
    layout.screens = { { QStringLiteral("right"), { 1920, 0, 1440, 900 }, {} },
        { QStringLiteral("left"), { 0, 180, 1920, 1080 }, {} } };
    layout.primaryIndex = 0;
    // The provider captures layout by reference and the later call sees the cleared layout, so the
    // channel asks for the layout on each request rather than once.
    ScreenChannel channel([&] { return layout; });

    const ChannelReply reply = channel.handle(QStringLiteral("getFullScreenBounds"), {});
    ASSERT_TRUE(reply.isSuccess());
    // Positions are made relative to the primary screen's top-left: the primary "right" screen at
    // x 1920 becomes x 0, and "left" at x 0 becomes 0 - 1920 = -1920, while its y of 180 stays 180
    // because the primary's y is 0.
    EXPECT_EQ(reply.value.toList(), (QVariantList { frame(0, 0, 1440, 900), frame(-1920, 180, 1920, 1080) }));
    // Widths come back as doubles even though the layout gave whole numbers.
    EXPECT_EQ(
        reply.value.toList().first().toMap().value(QStringLiteral("width")).typeId(), QMetaType::Double);

    layout.screens.clear();
    layout.primaryIndex = -1;
    // With no screens and no primary (-1) the reply is an empty list, not an error.
    EXPECT_EQ(channel.handle(QStringLiteral("getFullScreenBounds"), {}).value, QVariant(QVariantList {}));
}

TEST(CaptureChannel, ExcludesOnlyForARealTrueAndAlwaysRepliesTrue)
{
    struct Case {
        QVariant argument;
        bool excluded;
    };
    // Only a genuine boolean true excludes; a string "true", the integer 1 or an invalid value
    // still reach the target, but as false, since excluded must hold a value to compare equal to
    // false.
    for (const Case& c : { Case { true, true }, Case { false, false }, Case { QStringLiteral("true"), false },
             Case { 1, false }, Case { QVariant(), false } }) {
        FakeCaptureTarget target;
        CaptureChannel channel(target);
        const ChannelReply reply = channel.handle(QStringLiteral("setExcludeFromCapture"), c.argument);
        // While the window exists, the reply is true whatever the argument was.
        EXPECT_EQ(reply.value, QVariant(true)) << c.argument.toString().toStdString();
        EXPECT_EQ(target.excluded, c.excluded) << c.argument.toString().toStdString();
    }
}

TEST(CaptureChannel, RepliesThePictureOrNone)
{
    FakeCaptureTarget target;
    CaptureChannel channel(target);
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    target.image = picture;

    const auto pictureOf = [](const ChannelReply& reply) {
        // In-process, the picture itself, taken beside the UI: a whole desktop costs frames.
        EXPECT_TRUE(reply.isSuccess());
        EXPECT_EQ(reply.value.metaType(), QMetaType::fromType<QFuture<QImage>>());
        QFuture<QImage> future = reply.value.value<QFuture<QImage>>();
        future.waitForFinished();
        // If the future holds no result, a 1x1 non-null picture is returned so the null-picture
        // check below fails instead of passing by default.
        return future.resultCount() > 0 ? future.result() : QImage(1, 1, QImage::Format_RGB32);
    };
    // The reply carries a future rather than the image itself; here it is ready at once because
    // the fake finishes it before returning.
    EXPECT_EQ(pictureOf(channel.handle(QStringLiteral("captureDesktop"), {})), picture);

    target.image.reset();
    // Without a picture the future still finishes, holding a null QImage.
    EXPECT_TRUE(pictureOf(channel.handle(QStringLiteral("captureDesktop"), {})).isNull());
}

TEST(CaptureChannel, RepliesFalseOnceTheWindowIsGone)
{
    FakeCaptureTarget target;
    target.exists = false;
    target.image = QImage(2, 2, QImage::Format_RGB32);
    CaptureChannel channel(target);
    // With the window gone both methods reply false, and the target is never asked to exclude,
    // even though a picture is available.
    EXPECT_EQ(channel.handle(QStringLiteral("setExcludeFromCapture"), true).value, QVariant(false));
    EXPECT_FALSE(target.excluded.has_value());
    EXPECT_EQ(channel.handle(QStringLiteral("captureDesktop"), {}).value, QVariant(false));
}

TEST(WorkspaceChannel, RepliesTheCurrentDesktopModuloOneThousand)
{
    struct Case {
        std::optional<quint32> desktop;
        int reply;
    };
    // The reply is the desktop number modulo 1000, with no desktop read as 0; for example
    // 0xFFFFFFFE is 4294967294, whose last three digits give 294.
    for (const Case& c : { Case { std::nullopt, 0 }, Case { 0U, 0 }, Case { 3U, 3 }, Case { 999U, 999 },
             Case { 1000U, 0 }, Case { 1234U, 234 }, Case { 0xFFFFFFFEU, 294 } }) {
        FakeDesktop desktop;
        desktop.desktop = c.desktop;
        WorkspaceChannel channel(desktop);
        const ChannelReply reply = channel.handle(QStringLiteral("getCurrentWorkspace"), {});
        EXPECT_EQ(reply.value, QVariant(c.reply)) << c.desktop.value_or(-1);
    }
}

TEST(HostChannels, AnswerUnknownMethodsWithNotImplemented)
{
    FakeCaptureTarget target;
    FakeDesktop desktop;
    AutostartEntry entry(QStringLiteral("/nonexistent/pennoxa.desktop"), QStringLiteral("/usr/bin/pennoxa"));
    ScreenChannel screen([] { return ScreenLayout {}; });
    CaptureChannel capture(target);
    LaunchAtStartupChannel launch(entry);
    WorkspaceChannel workspace(desktop);
    // Every channel is offered every channel's method plus an unknown name, and must answer
    // not-implemented for all but its own.
    for (HostChannel* channel :
        std::initializer_list<HostChannel*> { &screen, &capture, &launch, &workspace }) {
        // Each channel's own methods are not answered on another channel either.
        for (const char* method : { "getFullScreenBounds", "captureDesktop", "launchAtStartupIsEnabled",
                 "getCurrentWorkspace", "somethingElse" }) {
            // own is true only for the single method belonging to the channel under test.
            const bool own = (channel == &screen && qstrcmp(method, "getFullScreenBounds") == 0)
                || (channel == &capture && qstrcmp(method, "captureDesktop") == 0)
                || (channel == &launch && qstrcmp(method, "launchAtStartupIsEnabled") == 0)
                || (channel == &workspace && qstrcmp(method, "getCurrentWorkspace") == 0);
            EXPECT_EQ(channel->handle(QString::fromLatin1(method), {}).isNotImplemented(), !own)
                << channel->name().toStdString() << " " << method;
        }
    }
}

class LaunchAtStartupChannelTest : public ::testing::Test {
protected:
    // Member order matters: config is created first so path() can use it when entry is built, and
    // channel is built from entry after that.
    QTemporaryDir config;
    // The autostart subfolder does not exist in a fresh temporary directory, so enabling must
    // create it.
    QString path() const { return config.filePath(QStringLiteral("autostart/pennoxa.desktop")); }
    // The program path contains a space, which the written entry has to quote.
    AutostartEntry entry { path(), QStringLiteral("/opt/Pennoxa Tools/pennoxa") };
    LaunchAtStartupChannel channel { entry };

    // The value goes inside a map under setEnabledValue, the shape the channel reads.
    ChannelReply setEnabled(const QVariant& value)
    {
        return channel.handle(QStringLiteral("launchAtStartupSetEnabled"),
            QVariantMap { { QStringLiteral("setEnabledValue"), value } });
    }
    QVariant isEnabled() { return channel.handle(QStringLiteral("launchAtStartupIsEnabled"), {}).value; }
};

TEST_F(LaunchAtStartupChannelTest, WritesAndRemovesTheAutostartEntry)
{
    EXPECT_EQ(isEnabled(), QVariant(false));

    const ChannelReply enabled = setEnabled(true);
    ASSERT_TRUE(enabled.isSuccess());
    // Enabling replies success with no value at all.
    EXPECT_FALSE(enabled.value.isValid());
    EXPECT_EQ(isEnabled(), QVariant(true));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The Exec line quotes the program path and must stand on a line of its own.
    EXPECT_TRUE(file.readAll().contains("\nExec=\"/opt/Pennoxa Tools/pennoxa\"\n"));
    file.close();

    ASSERT_TRUE(setEnabled(false).isSuccess());
    // Disabling deletes the file rather than marking it off.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(isEnabled(), QVariant(false));
    // Disabling what is already off is not an error.
    EXPECT_TRUE(setEnabled(false).isSuccess());
}

TEST_F(LaunchAtStartupChannelTest, RejectsAnythingButABooleanSetEnabledValue)
{
    // A bare boolean, an empty map, a string or integer value, or the boolean under another key
    // are all refused the same way.
    for (const QVariant& argument : { QVariant(), QVariant(true), QVariant(QVariantMap {}),
             QVariant(QVariantMap { { QStringLiteral("setEnabledValue"), QStringLiteral("true") } }),
             QVariant(QVariantMap { { QStringLiteral("setEnabledValue"), 1 } }),
             QVariant(QVariantMap { { QStringLiteral("enabled"), true } }) }) {
        const ChannelReply reply = channel.handle(QStringLiteral("launchAtStartupSetEnabled"), argument);
        ASSERT_TRUE(reply.isError());
        EXPECT_EQ(reply.code, QStringLiteral("INVALID_ARGUMENTS"));
        EXPECT_EQ(reply.message, QStringLiteral("Missing setEnabledValue argument"));
        EXPECT_FALSE(reply.details.isValid());
    }
    // No refused call wrote an entry.
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(LaunchAtStartupChannelTest, ReportsAFailedWriteWithTheSharedFailureCode)
{
    // A file where the autostart folder belongs blocks the entry, even for root.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const ChannelReply reply = setEnabled(true);
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.code, channels::launchAtStartupFailed);
    EXPECT_TRUE(reply.message.startsWith(QStringLiteral("Failed to enable launch at startup: ")))
        << reply.message.toStdString();
    // A reason must follow the prefix, so the message is longer than the prefix alone.
    EXPECT_GT(reply.message.size(), QStringLiteral("Failed to enable launch at startup: ").size());
}

TEST_F(LaunchAtStartupChannelTest, ReportsAFailedRemovalWithDisableInTheMessage)
{
    // A folder in the entry's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(path() + QStringLiteral("/keep")));
    // The entry's path is a folder made non-empty by keep, and disabling must report failure
    // rather than count the entry as already off.
    const ChannelReply reply = setEnabled(false);
    ASSERT_TRUE(reply.isError());
    EXPECT_EQ(reply.code, channels::launchAtStartupFailed);
    EXPECT_TRUE(reply.message.startsWith(QStringLiteral("Failed to disable launch at startup: ")))
        << reply.message.toStdString();
}

TEST_F(LaunchAtStartupChannelTest, AnEntrySwitchedOffByTheUserCountsAsDisabled)
{
    ASSERT_TRUE(setEnabled(true).isSuccess());
    // Each pass overwrites the whole file, so only one switch-off line is present at a time, and
    // either one alone makes isEnabled reply false.
    for (const char* line : { "Hidden=true", "X-GNOME-Autostart-enabled=false" }) {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QByteArray("[Desktop Entry]\nType=Application\nName=Pennoxa\nExec=pennoxa\n") + line + "\n");
        file.close();
        EXPECT_EQ(isEnabled(), QVariant(false)) << line;
    }
}

} // namespace

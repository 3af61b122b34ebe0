/*
 * Drives PortalScreenshot and WaylandDesktopCapture against StandInPortal, a Screenshot service
 * registered on a PrivateBus. Each test sets the portal's answer, its delay and its per-request
 * hook. The portal records each request's options and returns the request object path, built from
 * the caller's unique name and handle_token. It then sends the Response signal on that path from a
 * timer. The tests cover reading and deleting the picture file, every non-picture outcome, keeping
 * the event loop turning, ignoring a Response sent by another connection, rejecting unsuitable
 * files, and how the capture facility crops the picture and hides the overlay around each request.
 */
#include "PrivateBus.h"
#include "platform/wayland/PortalScreenshot.h"
#include "platform/wayland/WaylandDesktopCapture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Plays the desktop portal's Screenshot interface on a private bus: answers each request on its
// request object with the Response a real desktop would send.
class StandInPortal final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    // The Response's code and results for each request; no answer at all when it gives code -1.
    std::function<std::pair<int, QVariantMap>()> answer = [] { return std::pair { 2, QVariantMap() }; };
    // Milliseconds before the Response is sent. Because the Response always goes out from a timer,
    // even at 0, it follows the method reply that hands the client its path, and other connections
    // can send first.
    int delayMs = 0;
    int requests = 0;
    QVariantMap lastOptions;
    // Runs when a request arrives, before it is answered.
    std::function<void()> onRequest;

    explicit StandInPortal(QDBusConnection bus)
        : bus_(std::move(bus))
    {
    }

    bool serve()
    {
        // Exports the slots at the portal's object path and claims the portal's well-known name;
        // both must succeed. Until this runs, the client sees no Screenshot portal on the bus.
        return bus_.registerObject(
                   QStringLiteral("/org/freedesktop/portal/desktop"), this, QDBusConnection::ExportAllSlots)
            && bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    // Follows the portal's request-path rule: the unique name without its leading colon, with dots
    // turned into underscores, then the token. For example, ":1.42" with token "t1" gives
    // ".../request/1_42/t1".
    static QString requestPath(const QString& uniqueName, const QString& token)
    {
        QString sender = uniqueName.mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    }

    static QDBusMessage response(const QString& path, int code, const QVariantMap& results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The response code goes out as an unsigned integer, followed by the results map.
        signal << uint(code) << results;
        return signal;
    }

public Q_SLOTS:
    // The trailing QDBusMessage parameter makes Qt pass in the incoming call, whose service() is
    // the caller's unique name; the request path needs that name.
    QDBusObjectPath Screenshot(const QString&, const QVariantMap& options, const QDBusMessage& message)
    {
        ++requests;
        lastOptions = options;
        if (onRequest) {
            onRequest();
        }
        const QString path
            = requestPath(message.service(), options.value(QStringLiteral("handle_token")).toString());
        // answer is called once per request, so a test can change it between requests.
        const auto [code, results] = answer();
        // A negative code sends no Response at all, leaving the client to its own timeout.
        if (code >= 0) {
            // path, code and results are copied into the lambda because it runs after this slot
            // has returned.
            QTimer::singleShot(delayMs, this,
                [this, path, code = code, results = results] { bus_.send(response(path, code, results)); });
        }
        // The returned path tells the client which request object to watch for the Response.
        return QDBusObjectPath(path);
    }

private:
    QDBusConnection bus_;
};

using pennoxa::PortalScreenshot;
using Status = PortalScreenshot::Answer::Status;

// Red top left, green top right, blue bottom left, yellow bottom right. The split uses integer
// halves: at width 8, columns 0 to 3 count as left.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool left = x < size.width() / 2;
            const bool top = y < size.height() / 2;
            image.setPixel(x, y,
                top ? (left ? qRgb(255, 0, 0) : qRgb(0, 255, 0))
                    : (left ? qRgb(0, 0, 255) : qRgb(255, 255, 0)));
        }
    }
    return image;
}

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a dbus-daemon, each test stops here instead of waiting on a bus that is not
        // there.
        ASSERT_TRUE(bus_.isUp()) << "no dbus-daemon for a private bus";
        ASSERT_TRUE(server_.isConnected() && client_.isConnected());
    }

    // Writes the picture a desktop would, readable by its owner only; answers with its uri.
    QString writePicture(const QImage& image)
    {
        const QString path = files_.filePath(QStringLiteral("screenshot%1.png").arg(++pictures_));
        image.save(path, "PNG");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    void answerWith(const QString& path)
    {
        portal_.answer = [path] {
            return std::pair { 0,
                QVariantMap { { QStringLiteral("uri"), QUrl::fromLocalFile(path).toString() } } };
        };
    }

    // Fails the test if the callback runs inside take itself, then waits up to 5 s. If nothing
    // arrives, a default Answer is returned so the caller's checks fail instead of dereferencing
    // an empty optional.
    PortalScreenshot::Answer takeOne(PortalScreenshot& screenshot)
    {
        std::optional<PortalScreenshot::Answer> result;
        screenshot.take([&result](const PortalScreenshot::Answer& answer) { result = answer; });
        EXPECT_FALSE(result) << "answered before take returned";
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
        return result.value_or(PortalScreenshot::Answer {});
    }

    // Declared before the connections so the daemon is running when they connect; members are
    // destroyed in reverse order, so the bus outlives them.
    PrivateBus bus_;
    QDBusConnection server_ = bus_.connect(QStringLiteral("portal"));
    QDBusConnection client_ = bus_.connect(QStringLiteral("client"));
    // Built on the server connection, which it keeps for sending each Response.
    StandInPortal portal_ { server_ };
    QTemporaryDir files_;
    int pictures_ = 0;
};

TEST_F(PortalTest, APictureIsReadAndItsFileDeletedAtOnce)
{
    ASSERT_TRUE(portal_.serve());
    const QString path = writePicture(quarters({ 8, 4 }));
    answerWith(path);
    PortalScreenshot screenshot(client_);

    const PortalScreenshot::Answer answer = takeOne(screenshot);
    ASSERT_EQ(answer.status, Status::picture) << answer.error.toStdString();
    // Decoded and converted to RGB32 so the pixels compare equal to the original whatever format
    // the PNG was decoded into.
    EXPECT_EQ(QImage::fromData(answer.png, "PNG").convertToFormat(QImage::Format_RGB32), quarters({ 8, 4 }));
    EXPECT_FALSE(QFileInfo::exists(path));
    // No dialog: the user asked for the picture already.
    EXPECT_EQ(portal_.lastOptions.value(QStringLiteral("interactive")), QVariant(false));
    EXPECT_FALSE(portal_.lastOptions.value(QStringLiteral("handle_token")).toString().isEmpty());
}

TEST_F(PortalTest, EveryAnswerButAPictureSaysWhatTheDesktopDid)
{
    struct Case {
        const char* name;
        bool served;
        int code;
        Status status;
        const char* errorContains;
    };
    // The desktop without a portal first; from then on it serves one.
    const Case cases[] = {
        { "no portal", false, 0, Status::unavailable, "no Screenshot portal" },
        { "cancelled", true, 1, Status::cancelled, "cancelled" },
        { "refused", true, 2, Status::refused, "refused" },
        { "never answers", true, -1, Status::failed, "did not answer" },
    };
    // Tracks whether serve has run, so it runs once, on the first case that needs the portal; the
    // case without a portal comes first.
    bool served = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.served && !served) {
            ASSERT_TRUE(portal_.serve());
            served = true;
        }
        portal_.answer = [code = c.code] { return std::pair { code, QVariantMap() }; };
        // The 300 ms timeout keeps the case whose portal never answers short.
        PortalScreenshot screenshot(client_, std::chrono::milliseconds(300));
        const PortalScreenshot::Answer answer = takeOne(screenshot);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_TRUE(answer.error.contains(QString::fromUtf8(c.errorContains))) << answer.error.toStdString();
        EXPECT_TRUE(answer.png.isEmpty());
    }
}

TEST_F(PortalTest, ASlowDesktopNeverHoldsUpTheEventLoop)
{
    ASSERT_TRUE(portal_.serve());
    answerWith(writePicture(quarters({ 4, 4 })));
    portal_.delayMs = 400;
    PortalScreenshot screenshot(client_);
    std::optional<PortalScreenshot::Answer> result;
    int ticks = 0;
    // The 20 ms timer counts event-loop turns. With the Response held back 400 ms, a take that did
    // not block lets at least five ticks (100 ms) pass before the callback.
    bool answeredBeforeTicks = false;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    screenshot.take([&](const PortalScreenshot::Answer& answer) {
        answeredBeforeTicks = ticks < 5;
        result = answer;
    });
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
    // The loop kept turning while the desktop took its time.
    EXPECT_FALSE(answeredBeforeTicks) << ticks;
    EXPECT_EQ(result->status, Status::picture);
}

TEST_F(PortalTest, OnlyThePortalItselfCanAnswer)
{
    // A stranger on the bus answers first, naming a file of the user's: it must stay untouched.
    QTemporaryDir precious;
    const QString victim = precious.filePath(QStringLiteral("thesis.png"));
    quarters({ 2, 2 }).save(victim, "PNG");
    QDBusConnection stranger = bus_.connect(QStringLiteral("stranger"));
    // When the request arrives, a third connection sends a code-0 Response to the client's request
    // path naming another file, while the portal's own Response waits 200 ms. The test passes only
    // if the client takes the portal's 6x6 picture and the other file still exists.
    portal_.onRequest = [&] {
        const QString path = StandInPortal::requestPath(
            client_.baseService(), portal_.lastOptions.value(QStringLiteral("handle_token")).toString());
        stranger.send(StandInPortal::response(
            path, 0, { { QStringLiteral("uri"), QUrl::fromLocalFile(victim).toString() } }));
    };
    portal_.delayMs = 200;
    ASSERT_TRUE(portal_.serve());
    answerWith(writePicture(quarters({ 6, 6 })));
    PortalScreenshot screenshot(client_);

    const PortalScreenshot::Answer answer = takeOne(screenshot);
    ASSERT_EQ(answer.status, Status::picture);
    EXPECT_EQ(QImage::fromData(answer.png, "PNG").size(), QSize(6, 6));
    EXPECT_TRUE(QFileInfo::exists(victim));
}

// Calls takePictureFile directly with an empty uri, a non-file scheme, a symbolic link, a folder
// and a missing file. Each must give an empty result and an error containing the listed text.
TEST(PortalPictureFile, OnlyARegularFileIsTakenAndNothingElseIsDeleted)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.png"));
    quarters({ 2, 2 }).save(target, "PNG");
    const QString link = dir.filePath(QStringLiteral("link.png"));
    QFile::link(target, link);
    struct Case {
        QString uri;
        const char* errorContains;
    };
    const Case cases[] = {
        { QString(), "no picture file" },
        { QStringLiteral("https://example.org/screen.png"), "no picture file" },
        { QUrl::fromLocalFile(link).toString(), "cannot read" },
        { QUrl::fromLocalFile(dir.path()).toString(), "not a picture file" },
        { QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))).toString(), "cannot read" },
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_TRUE(PortalScreenshot::takePictureFile(c.uri, &error).isEmpty()) << c.uri.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorContains))) << error.toStdString();
    }
    // Neither the link's target nor the link itself may be removed.
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// The capture facility on a desktop whose compositor offers no screencopy: the portal's picture,
// cut to the overlay, with the overlay hidden while the desktop takes it.
class PortalCaptureTest : public PortalTest {
protected:
    // Every test here serves the portal and records, at each request, whether the overlay was
    // hidden at that moment.
    void SetUp() override
    {
        PortalTest::SetUp();
        ASSERT_TRUE(portal_.serve());
        portal_.onRequest = [this] { hiddenWhenAsked << hidden_; };
    }

    std::optional<pennoxa::ScreenPicture> captureOnce()
    {
        std::optional<pennoxa::ScreenPicture> result;
        capture_.captureScreens([&result](const pennoxa::ScreenPicture& picture) { result = picture; });
        EXPECT_TRUE(QTest::qWaitFor([&result] { return result.has_value(); }, 5000));
        return result;
    }

    bool hidden_ = false;
    QList<bool> hiddenChanges;
    QList<bool> hiddenWhenAsked;
    PortalScreenshot screenshot_ { client_ };
    // The socket path does not exist, so the capture has no screencopy and falls back to the
    // portal. The callbacks report the overlay's area as 10,5 20x10 in a 40x20 layout and record
    // each hide or show.
    pennoxa::WaylandDesktopCapture capture_ { QStringLiteral("/nonexistent/wayland-0"),
        { [] { return QRect(10, 5, 20, 10); }, [] { return QSize(40, 20); },
            [this](bool hidden) {
                hidden_ = hidden;
                hiddenChanges << hidden;
            } },
        screenshot_ };
};

TEST_F(PortalCaptureTest, TheOverlaysAreaOfTheDesktopAtTheHighestScaleArrivesWithoutTheOverlay)
{
    // The desktop pictures its 40x20 layout at scale 2; the overlay's area lies across the middle.
    const QImage whole = quarters({ 80, 40 });
    answerWith(writePicture(whole));

    const auto picture = captureOnce();
    ASSERT_TRUE(picture && !picture->image.isNull()) << (picture ? picture->error.toStdString() : "");
    EXPECT_FALSE(capture_.usesScreencopy());
    ASSERT_EQ(picture->image.size(), QSize(20, 10));
    EXPECT_EQ(picture->image.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(picture->image.pixel(18, 1), qRgb(0, 255, 0));
    EXPECT_EQ(picture->image.pixel(1, 8), qRgb(0, 0, 255));
    EXPECT_EQ(picture->image.pixel(18, 8), qRgb(255, 255, 0));
    // The overlay was hidden when the portal was asked, and was hidden and shown exactly once.
    EXPECT_EQ(hiddenWhenAsked, QList<bool> { true });
    EXPECT_EQ(hiddenChanges, (QList<bool> { true, false }));
}

TEST_F(PortalCaptureTest, ACancelIsNoFailureAndARefusalNamesWhatTheDesktopRefused)
{
    portal_.answer = [] { return std::pair { 1, QVariantMap() }; };
    auto picture = captureOnce();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->cancelled);
    EXPECT_TRUE(picture->image.isNull());

    portal_.answer = [] { return std::pair { 2, QVariantMap() }; };
    picture = captureOnce();
    ASSERT_TRUE(picture);
    EXPECT_FALSE(picture->cancelled);
    EXPECT_TRUE(picture->error.contains(QStringLiteral("refused the screenshot")))
        << picture->error.toStdString();
    // After the cancel and the refusal, the overlay is shown again.
    EXPECT_FALSE(hidden_);
}

TEST_F(PortalCaptureTest, TheOverlayStaysHiddenUntilTheLastOverlappingCaptureEnds)
{
    answerWith(writePicture(quarters({ 40, 20 })));
    portal_.delayMs = 100;
    // While the exclusion is set, the overlay stays hidden, and the captures that start and end
    // meanwhile do not show it.
    capture_.setExcludedFromCapture(true);
    QFuture<QImage> background = capture_.captureWindowAreaInBackground();
    ASSERT_TRUE(QTest::qWaitFor([&background] { return background.isFinished(); }, 5000));
    // The picture is at scale 1 here, so the 20x10 area is cut without reduction.
    EXPECT_EQ(background.result().size(), QSize(20, 10));
    EXPECT_TRUE(hidden_);

    answerWith(writePicture(quarters({ 40, 20 })));
    ASSERT_TRUE(captureOnce());
    // The channel still holds its exclusion.
    EXPECT_TRUE(hidden_);
    capture_.setExcludedFromCapture(false);
    EXPECT_FALSE(hidden_);
    // Across both captures and the exclusion there was only one hide and one show.
    EXPECT_EQ(hiddenChanges, (QList<bool> { true, false }));
}

} // namespace

#include "portal_test.moc"

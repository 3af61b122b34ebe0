// The host's X11 side in a real X session (started by session.sh): the channels as the library
// calls them, the overlay's input shape, its window-manager hints and the capture without it.
#include "HostChannels.h"
#include "platform/ChannelRegistry.h"
#include "platform/x11/X11CaptureConnection.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CurrentDesktop.h"
#include "platform/x11/X11Ewmh.h"
#include "platform/x11/X11OverlayCapture.h"
#include "platform/x11/X11PointerFeed.h"
#include "platform/x11/X11RingDisplay.h"
#include "platform/x11/X11ServerKind.h"
#include "platform/x11/X11WindowFacility.h"
#include "services/MultiMonitorService.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <unistd.h>
#include <xcb/xinput.h>

using namespace pennoxa;

namespace {

// A window filled with one colour that counts the presses it receives.
class Patch final : public QWidget {
public:
    explicit Patch(QColor colour, QWidget* parent = nullptr)
        : QWidget(parent)
        , colour_(colour)
    {
    }
    // Counts every press Qt delivers to this window; the click tests wait on these counts to tell
    // which of two overlapping windows took a click.
    int presses = 0;

protected:
    // Fills the whole window with one colour so that capture and ring tests can judge a picture by
    // the colour of a single pixel or a block of pixels.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QColor colour_;
};

// A window that hands a press's stroke to the pointer feed and records what Qt still delivers.
class StrokeWindow final : public QWidget {
public:
    // Keeps only a reference to the feed, so the feed must outlive the window; the fixture
    // declares the feed before the window member and resets the window first in TearDown.
    explicit StrokeWindow(X11PointerFeed& feed)
        : feed_(feed)
    {
        // Tracking lets Qt deliver moves with no button down too, so the tests can see whether Qt
        // or the feed received the moves between strokes.
        setMouseTracking(true);
    }
    // What the feed's follow answered for the latest press; it stays false when the feed declines
    // a stroke.
    bool following = false;
    int presses = 0;
    QList<Qt::MouseButtons> moves; // the buttons each move Qt delivered said were down
    int releases = 0;
    // Starts at every button so that a release that never arrives cannot pass for one reporting no
    // button held.
    Qt::MouseButtons buttonsAfterRelease = Qt::AllButtons;
    // A standard wheel notch is 120 eighths of a degree, so one step up and one down are recorded
    // as 120 and -120.
    QList<int> wheelSteps; // in eighths of a degree, upwards positive

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkCyan); }
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        // Hands the press's button and this window's native handle to the feed, which answers
        // whether it now follows the stroke; Qt still handles the press itself.
        following = feed_.follow(windowHandle(), event->button());
    }
    void mouseMoveEvent(QMouseEvent* event) override { moves.append(event->buttons()); }
    void wheelEvent(QWheelEvent* event) override { wheelSteps.append(event->angleDelta().y()); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        ++releases;
        buttonsAfterRelease = event->buttons();
    }

private:
    X11PointerFeed& feed_;
};

// Counts the window facility's focus, blur and close callbacks so tests can wait for each;
// restores are ignored.
class Recorder final : public WindowEventListener {
public:
    int focus = 0;
    int blur = 0;
    int close = 0;
    void onWindowFocus() override { ++focus; }
    void onWindowBlur() override { ++blur; }
    void onWindowClose() override { ++close; }
    void onWindowRestore() override { }
};

// QProcess::execute blocks until the program exits and returns its exit code; any code other than
// zero fails with the program's name.
void run(const QString& program, const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(program, arguments), 0) << program.toStdString();
}

// Whether Qt's own connection asks the server for a window's XInput2 pointer moves.
bool qtSelectsMoves(const QWidget& widget)
{
    // The query uses Qt's own connection because XInput2 selections are kept per client, and only
    // the selection Qt made on this window matters here.
    xcb_connection_t* qt = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    // With no error pointer, a failed request gives a null reply, which the loop condition turns
    // into "no moves".
    auto* reply = xcb_input_xi_get_selected_events_reply(
        qt, xcb_input_xi_get_selected_events(qt, static_cast<xcb_window_t>(widget.winId())), nullptr);
    bool moves = false;
    // Walks the mask of each device the selection names and sets the result if any of them has the
    // motion bit in its first mask word; mask_len is checked first so an empty mask is never read.
    for (auto it = xcb_input_xi_get_selected_events_masks_iterator(reply); reply != nullptr && it.rem > 0;
         xcb_input_event_mask_next(&it)) {
        moves = moves
            || (it.data->mask_len > 0
                && (xcb_input_event_mask_mask(it.data)[0] & XCB_INPUT_XI_EVENT_MASK_MOTION) != 0);
    }
    // The reply is malloc'd by xcb and must be released with free; free of a null reply does
    // nothing.
    std::free(reply);
    return moves;
}

void xdotool(const QStringList& arguments)
{
    run(QStringLiteral("xdotool"), arguments);
}

// xdotool's arguments for a move to a point of a widget.
QStringList moveTo(const QWidget& widget, int x, int y)
{
    // xdotool takes X screen coordinates, so the widget-local point is mapped to global
    // coordinates first.
    const QPoint global = widget.mapToGlobal(QPoint(x, y));
    return { QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()) };
}

// Where the primary display's top-left lies on the X screen; program coordinates start there.
QPoint primaryOrigin()
{
    // Program coordinates put the primary display's top-left at (0, 0), while the X screen puts
    // its own origin at the top-left of the whole layout, so this offset converts between the two.
    return QGuiApplication::primaryScreen()->geometry().topLeft();
}

// Clicks at a point given in program coordinates.
void click(int x, int y)
{
    // Converts to X screen coordinates; if the primary display lay at (0, 1080), click(50, 50)
    // would move the pointer to (50, 1130).
    x += primaryOrigin().x();
    y += primaryOrigin().y();
    // Move and click go in one xdotool run, so the button goes down where the pointer has just
    // been placed.
    run(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
            QStringLiteral("1") });
}

class X11HostTest : public ::testing::Test {
protected:
    // The display is a precondition; the capture is built over the window facility and the
    // channels over both the capture and the desktop, so they are created in that order.
    void SetUp() override
    {
        ASSERT_NE(x11::display(), nullptr) << "run this test inside tests/e2e/session.sh";
        window = std::make_unique<X11WindowFacility>(x11::display());
        capture = std::make_unique<X11OverlayCapture>(x11::display(), *window);
        channels = std::make_unique<HostChannels>(
            registry, *capture, desktop, QCoreApplication::applicationFilePath());
    }

    // Tears down in reverse order of dependency: the test windows first, then the channels that
    // refer to the capture, then the capture that refers to the window facility.
    void TearDown() override
    {
        strokeWindow.reset();
        desktopPatch.reset();
        channels.reset();
        capture.reset();
        window.reset();
    }

    // A green window over a corner of the primary display: the desktop below the overlay.
    Patch& showDesktop(QSize size)
    {
        // A top-level window of its own, so it lies beneath the overlay; the wait returns only
        // once the server has mapped and exposed it.
        desktopPatch = std::make_unique<Patch>(Qt::green);
        desktopPatch->setGeometry(QRect(primaryOrigin(), size));
        desktopPatch->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(desktopPatch.get()));
        return *desktopPatch;
    }

    // A window over a corner of the primary display whose presses start strokes the feed follows.
    StrokeWindow& showStrokeWindow()
    {
        strokeWindow = std::make_unique<StrokeWindow>(feed);
        // Placed 100 pixels in from the primary display's corner, with a size of 300 by 200.
        strokeWindow->setGeometry(QRect(primaryOrigin() + QPoint(100, 100), QSize(300, 200)));
        strokeWindow->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(strokeWindow.get()));
        return *strokeWindow;
    }

    // The overlay over a corner of the primary display, showing a red patch.
    Patch* showOverlay(const QRectF& bounds)
    {
        // The wait is made on the window the content ends up in, since it is that native window
        // the server exposes.
        auto* content = new Patch(Qt::red);
        window->setContent(content);
        window->setBounds(bounds);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(content->window()));
        return content;
    }

    // Constructed with the display directly, ahead of SetUp; the channels built in SetUp take
    // references to it and to the registry, and both outlive the channels.
    X11CurrentDesktop desktop { x11::display() };
    ChannelRegistry registry;
    // Built over the same registry the channels use; the bounds test asks it directly for display
    // rectangles.
    MultiMonitorService displays { registry };
    std::unique_ptr<X11WindowFacility> window;
    std::unique_ptr<X11OverlayCapture> capture;
    std::unique_ptr<HostChannels> channels;
    std::unique_ptr<Patch> desktopPatch;
    // Declared before the stroke window, which holds a reference to it, so it is destroyed after
    // that window even without TearDown.
    X11PointerFeed feed;
    std::unique_ptr<StrokeWindow> strokeWindow;
};

TEST_F(X11HostTest, ScreenChannelAndTotalBoundsUseThePrimaryDisplaysOrigin)
{
    // The session script can lay out its two displays side by side or stacked; E2E_LAYOUT tells
    // which, and the expected rectangles are in program coordinates with the primary at (0, 0).
    const bool stacked = qgetenv("E2E_LAYOUT") == "stacked";
    const QList<QRectF> expected = stacked ? QList<QRectF> { { 0, 0, 1920, 1080 }, { 0, -1080, 1920, 1080 } }
                                           : QList<QRectF> { { 0, 0, 1920, 1080 }, { 1920, 180, 1440, 900 } };
    EXPECT_EQ(displays.getAllDisplayBounds(), expected);

    // The union of both displays: stacked spans y from -1080 to 1080, giving a height of 2160;
    // side by side spans 1920 + 1440 = 3360 wide, and 180 + 900 = 1080 high.
    const QRectF total = stacked ? QRectF(0, -1080, 1920, 2160) : QRectF(0, 0, 3360, 1080);
    EXPECT_EQ(displays.getTotalBounds(), total);

    // The window manager places the window asynchronously, so the test polls until the reported
    // bounds match; on failure it prints the width it reached.
    window->setBounds(total);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->bounds() == total; }, 5000)) << window->bounds().width();
    // On the X screen the same area starts at the root's origin: in the stacked layout the
    // program's (0, -1080) becomes (0, 0).
    EXPECT_EQ(window->nativeGeometry(),
        QRect(0, 0, static_cast<int>(total.width()), static_cast<int>(total.height())));
}

TEST_F(X11HostTest, WorkspaceChannelFollowsTheCurrentDesktop)
{
    // Each number differs from the one before, so every step is a real switch, and ending on 0
    // leaves the session on its first desktop; the channel is polled because the switch reaches
    // the window manager asynchronously.
    for (const int desktopNumber : { 2, 3, 0 }) {
        run(QStringLiteral("wmctrl"), { QStringLiteral("-s"), QString::number(desktopNumber) });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const ChannelReply reply
                    = registry.invoke(channels::workspace, QStringLiteral("getCurrentWorkspace"));
                return reply.isSuccess() && reply.value == QVariant(desktopNumber);
            },
            5000))
            << "desktop " << desktopNumber;
    }
}

TEST_F(X11HostTest, AutostartEntryIsWrittenValidAndRemovedThroughTheChannel)
{
    // The entry is expected under XDG_CONFIG_HOME/autostart; the test starts with no entry there
    // and so reads disabled first.
    const QString path
        = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/autostart/pennoxa.desktop");
    // The channel takes its flag in a map under the key setEnabledValue.
    const auto setEnabled = [&](bool enabled) {
        return registry.invoke(channels::launchAtStartup, QStringLiteral("launchAtStartupSetEnabled"),
            QVariantMap { { QStringLiteral("setEnabledValue"), enabled } });
    };
    const auto isEnabled = [&] {
        return registry.invoke(channels::launchAtStartup, QStringLiteral("launchAtStartupIsEnabled")).value;
    };

    EXPECT_EQ(isEnabled(), QVariant(false));
    ASSERT_TRUE(setEnabled(true).isSuccess());
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(isEnabled(), QVariant(true));

    // desktop-file-validate exits with 0 for a valid entry; its output is printed when it rejects
    // one.
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), { path });
    ASSERT_TRUE(validate.waitForFinished());
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    // Disabling must delete the file, not merely change its contents.
    ASSERT_TRUE(setEnabled(false).isSuccess());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(isEnabled(), QVariant(false));
}

// Both ways a picture can travel from the X server: shared memory, and the socket a server that
// cannot reach our memory falls back to.
class X11CaptureTest : public X11HostTest,
                       public ::testing::WithParamInterface<X11OverlayCapture::Transport> {
protected:
    // The base SetUp builds channels over a default capture; those channels are dropped before
    // that capture is replaced, since they refer to it, and then rebuilt over one using the
    // transport under test.
    void SetUp() override
    {
        X11HostTest::SetUp();
        channels.reset();
        capture = std::make_unique<X11OverlayCapture>(x11::display(), *window, GetParam());
        channels = std::make_unique<HostChannels>(
            registry, *capture, desktop, QCoreApplication::applicationFilePath());
    }
};

TEST_P(X11CaptureTest, LeavesTheOverlayOutOnlyWhileExcluded)
{
    // A green 400 by 300 window with the red overlay at (50, 50), 200 by 150, on top: captures
    // cover the overlay's bounds, so their size is 200 by 150.
    showDesktop(QSize(400, 300));
    showOverlay(QRectF(50, 50, 200, 150));
    const auto capturePicture = [&]() {
        const ChannelReply reply = registry.invoke(channels::capture, QStringLiteral("captureDesktop"));
        // The reply carries a future of the picture; a future with no result gives a null image,
        // which uniformColour reports as no colour.
        QFuture<QImage> picture = reply.value.value<QFuture<QImage>>();
        picture.waitForFinished();
        const QImage image = picture.resultCount() > 0 ? picture.result() : QImage();
        EXPECT_EQ(image.size(), QSize(200, 150));
        return image;
    };
    // The colour of every pixel in the middle of the picture (the window below may be offset by its
    // frame), or the first that differs from the rest.
    const auto uniformColour = [](const QImage& image) -> std::optional<QRgb> {
        if (image.isNull()) {
            return std::nullopt;
        }
        // The middle half of the picture; for 200 by 150 that is x 50 to 149 and y 37 to 111, away
        // from edges where the window's frame may show.
        const QRect middle(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2);
        // Alpha is masked off so only red, green and blue are compared.
        const QRgb first = image.pixel(middle.topLeft()) & 0xFFFFFF;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != first) {
                    return image.pixel(x, y) & 0xFFFFFF;
                }
            }
        }
        return first;
    };

    QImage withOverlay;
    // Captures are retried for up to five seconds because the overlay may be shown before it is
    // painted.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            withOverlay = capturePicture();
            return uniformColour(withOverlay) == QRgb(0xFF0000);
        },
        5000))
        << "the overlay never showed up in a capture";

    // The channel takes the flag as its sole argument and answers with the state it set.
    const ChannelReply excluded
        = registry.invoke(channels::capture, QStringLiteral("setExcludeFromCapture"), true);
    EXPECT_EQ(excluded.value, QVariant(true));
    EXPECT_EQ(uniformColour(capturePicture()), QRgb(0x00FF00))
        << "the overlay's own pixels are in the capture";
    // A later capture must not write into a picture someone still holds.
    EXPECT_EQ(uniformColour(withOverlay), QRgb(0xFF0000));
    // Releasing the held picture lets a later capture reuse its memory; that capture must still
    // show the desktop.
    withOverlay = QImage();
    EXPECT_EQ(uniformColour(capturePicture()), QRgb(0x00FF00));

    registry.invoke(channels::capture, QStringLiteral("setExcludeFromCapture"), false);
    // Including the overlay again may take effect only after a repaint, hence the poll.
    EXPECT_TRUE(QTest::qWaitFor([&] { return uniformColour(capturePicture()) == QRgb(0xFF0000); }, 5000));

    window->destroy();
    // With the native window gone, the capture channel answers false instead of a future.
    EXPECT_EQ(registry.invoke(channels::capture, QStringLiteral("captureDesktop")).value, QVariant(false));
}

INSTANTIATE_TEST_SUITE_P(Transports, X11CaptureTest,
    ::testing::Values(X11OverlayCapture::Transport::sharedMemory, X11OverlayCapture::Transport::socket),
    [](const ::testing::TestParamInfo<X11OverlayCapture::Transport>& info) {
        // Gives the two instantiations readable names in the test output.
        return info.param == X11OverlayCapture::Transport::socket ? std::string("Socket")
                                                                  : std::string("SharedMemory");
    });

// The sizes of the shared memory segments this process made that still exist.
std::multiset<qsizetype> ourSegments()
{
    // The kernel's table of System V shared memory segments, one line per segment after a heading.
    QFile table(QStringLiteral("/proc/sysvipc/shm"));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    std::multiset<qsizetype> sizes;
    table.readLine(); // the heading
    while (!table.atEnd()) {
        // simplified collapses the column padding to single spaces, so splitting on a space yields
        // the fields in order.
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        // key shmid perms size cpid ...
        if (fields.size() > 4 && fields[4].toLongLong() == ::getpid()) {
            sizes.insert(fields[3].toLongLong());
        }
    }
    return sizes;
}

TEST_F(X11HostTest, PreparedSegmentServesTheFirstCaptureAndASizeChangeGetsItsOwn)
{
    Patch& below = showDesktop(QSize(400, 300));
    // Twenty pixels into the green window, in X screen coordinates.
    const QPoint inside = below.mapToGlobal(QPoint(0, 0)) + QPoint(20, 20);
    // A capture connection of its own, apart from the test's display connection, so the segments
    // it makes can be counted.
    const auto connection = std::make_shared<X11CaptureConnection>(
        qgetenv("DISPLAY").constData(), X11CaptureConnection::Transport::sharedMemory);
    ASSERT_TRUE(connection->isUsable());
    const auto isGreen = [](const QImage& image, QSize size) {
        return image.size() == size && (image.pixel(0, 0) & 0xFFFFFF) == 0x00FF00
            && (image.pixel(size.width() - 1, size.height() - 1) & 0xFFFFFF) == 0x00FF00;
    };
    const QRect area(inside, QSize(200, 150));
    const QRect smaller(inside, QSize(120, 90));
    // Other captures of this process may keep segments of other sizes.
    const auto made = [&] {
        std::multiset<qsizetype> sizes;
        for (qsizetype size : ourSegments()) {
            // Only the two sizes this test uses are kept: 200 by 150 by 4 bytes is 120000, and 120
            // by 90 by 4 is 43200.
            if (size == 200 * 150 * 4 || size == 120 * 90 * 4) {
                sizes.insert(size);
            }
        }
        return sizes;
    };
    // The window may be shown before it is painted.
    X11CaptureConnection socket(qgetenv("DISPLAY").constData(), X11CaptureConnection::Transport::socket);
    // The socket transport makes no shared segments, so it can wait for the green paint without
    // changing the count checked next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return isGreen(socket.grab(area), area.size()); }, 5000));
    ASSERT_TRUE(made().empty());

    // Preparing makes one segment for the area ahead of any capture.
    connection->prepare(area);
    EXPECT_EQ(made(), std::multiset<qsizetype>({ 200 * 150 * 4 }));
    QImage picture = connection->grab(area);
    EXPECT_TRUE(isGreen(picture, area.size()));
    // The grab must use that prepared segment rather than make a second.
    EXPECT_EQ(made(), std::multiset<qsizetype>({ 200 * 150 * 4 }))
        << "the first capture did not use the prepared segment";
    // Once a capture was made, its kept segment serves: preparing makes no other.
    connection->prepare(area);
    picture = QImage();
    connection->prepare(area);
    EXPECT_EQ(made(), std::multiset<qsizetype>({ 200 * 150 * 4 }));

    // Another size gets a segment of its own, and the spare that no longer fits goes.
    picture = connection->grab(smaller);
    EXPECT_TRUE(isGreen(picture, smaller.size()));
    picture = QImage();
    EXPECT_TRUE(QTest::qWaitFor([&] { return made() == std::multiset<qsizetype>({ 120 * 90 * 4 }); }, 5000))
        << "segments left: " << made().size();
    EXPECT_TRUE(isGreen(connection->grab(smaller), smaller.size()));
}

TEST_F(X11HostTest, InputRegionDecidesWhichWindowGetsTheClick)
{
    // The overlay covers exactly the green window, so only the input region decides who takes a
    // click.
    Patch& below = showDesktop(QSize(600, 400));
    Patch* overlay = showOverlay(QRectF(0, 0, 600, 400));

    // Only the top-left 100 by 100 takes input: (50, 50) lies inside and reaches the overlay,
    // while (300, 300) falls through to the window below.
    window->setInputRegion(InputRegion::rectangles({ QRect(0, 0, 100, 100) }));
    click(50, 50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->presses == 1; }, 5000)) << "inside the region";
    click(300, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses == 1; }, 5000)) << "outside the region";
    EXPECT_EQ(overlay->presses, 1);

    // With the whole window taking input, the same point now reaches the overlay and the count
    // below stays at one.
    window->setInputRegion(InputRegion::wholeWindow());
    click(300, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return overlay->presses == 2; }, 5000)) << "whole window";
    EXPECT_EQ(below.presses, 1);
}

// The cursor ring's own window: it shows the frame asked for where asked, under the overlay's
// pixels and over the desktop, takes no click, and leaves desktop pictures with the overlay.
TEST_F(X11HostTest, RingWindowShowsItsFramesUnderTheOverlayAndTakesNoClick)
{
    Patch& below = showDesktop(QSize(600, 400));
    Patch* overlay = showOverlay(QRectF(0, 0, 300, 200));
    const QPoint origin = overlay->mapToGlobal(QPoint(0, 0));
    // The ring is given a way to ask for the overlay's native window, which it stays beneath; a
    // native window of 0 means no 32-bit visual was found.
    X11RingDisplay ring(x11::display(), [this] { return window->nativeWindow(); });
    ASSERT_NE(ring.nativeWindow(), 0U) << "no 32-bit visual";
    // The ring is added to what the capture leaves out, which the opacity checks below rely on.
    capture->excludeAlso(ring.nativeWindow());

    QImage blue(40, 40, QImage::Format_ARGB32_Premultiplied);
    blue.fill(Qt::blue);
    QImage white(40, 40, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    ring.setFrames({ blue, white });
    X11CaptureConnection screen(qgetenv("DISPLAY").constData(), X11CaptureConnection::Transport::socket);
    // Reads one pixel through the socket transport at a point relative to the overlay's corner; a
    // failed grab gives 0.
    const auto colourAt = [&](QPoint inOverlay) {
        const QImage pixel = screen.grab(QRect(origin + inOverlay, QSize(1, 1)));
        return pixel.isNull() ? QRgb(0) : pixel.pixel(0, 0) & 0xFFFFFF;
    };

    // Half under the overlay's corner, half over the desktop.
    ring.show(0, QPoint(280, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(QPoint(310, 110)) == 0x0000FF; }, 5000))
        << "frame 0 not shown beside the overlay";
    EXPECT_EQ(colourAt(QPoint(290, 110)), QRgb(0xFF0000)) << "the ring is over the overlay";

    // Frame 1 at (400, 250) covers (420, 270), and the spot it left returns to the desktop's
    // green.
    ring.show(1, QPoint(400, 250));
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(QPoint(420, 270)) == 0xFFFFFF; }, 5000))
        << "frame 1 not shown where it moved";
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(QPoint(310, 110)) == 0x00FF00; }, 5000))
        << "the ring stayed where it was";

    // The point is made relative to the primary display because click adds that origin back.
    click(origin.x() - primaryOrigin().x() + 420, origin.y() - primaryOrigin().y() + 270);
    EXPECT_TRUE(QTest::qWaitFor([&] { return below.presses == 1; }, 5000)) << "the ring took the click";

    // xprop prints the property's value, or that it was not found; excluding sets the ring's
    // opacity to 0, and including it again removes the property.
    const auto opacity = [&] {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(ring.nativeWindow()),
                QStringLiteral("_NET_WM_WINDOW_OPACITY") });
        xprop.waitForFinished();
        return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    };
    capture->setExcludedFromCapture(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opacity().endsWith(QStringLiteral("= 0")); }, 5000))
        << opacity().toStdString();
    capture->setExcludedFromCapture(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return opacity().contains(QStringLiteral("not found")); }, 5000))
        << opacity().toStdString();

    ring.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return colourAt(QPoint(420, 270)) == 0x00FF00; }, 5000))
        << "still shown";
}

TEST_F(X11HostTest, PointerFeedTakesAStrokesMovesAndGivesQtTheRelease)
{
    // A separate connection checks that the server under test is not taken for XWayland before the
    // feed is used.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    EXPECT_FALSE(x11::isXWayland(connection)) << "Xvfb taken for XWayland";
    xcb_disconnect(connection);
    ASSERT_TRUE(feed.isConnected());
    StrokeWindow& stroke = showStrokeWindow();
    QSignalSpy moved(&feed, &PointerFeedFacility::moved);
    const auto at = [&stroke](int x, int y) { return moveTo(stroke, x, y); };

    // Before a stroke Qt selects the window's motion events itself.
    ASSERT_TRUE(qtSelectsMoves(stroke));
    xdotool(at(20, 30));
    // The press reaches StrokeWindow, which asks the feed to follow; following must take Qt's
    // motion selection away.
    xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.isFollowing(); }, 5000)) << "the press was not followed";
    EXPECT_TRUE(stroke.following);
    EXPECT_FALSE(qtSelectsMoves(stroke)) << "Qt still wakes for every move of the devices behind the pointer";
    // Moves Qt delivered up to here; the count must not grow while the feed follows.
    const qsizetype movesThroughQt = stroke.moves.size();

    // Three moves in one xdotool run; the feed reports each one, in window coordinates and in
    // order.
    xdotool(at(60, 40) + at(90, 70) + at(120, 75));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.size() == 3; }, 5000)) << moved.size();
    const QList<QPointF> expected { { 60, 40 }, { 90, 70 }, { 120, 75 } };
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(moved.at(i).at(0).toPointF(), expected.at(i)) << "move " << i;
    }
    // The wheel still reaches Qt.
    xdotool({ QStringLiteral("click"), QStringLiteral("4") });
    xdotool({ QStringLiteral("click"), QStringLiteral("5") });
    EXPECT_TRUE(QTest::qWaitFor([&] { return stroke.wheelSteps.size() == 2; }, 5000));
    EXPECT_EQ(stroke.wheelSteps, (QList<int> { 120, -120 }));
    EXPECT_TRUE(feed.isFollowing()) << "the wheel ended the stroke";
    // Gives any move Qt might still be sent time to arrive before the count is compared.
    QTest::qWait(100);
    EXPECT_EQ(stroke.moves.size(), movesThroughQt) << "Qt was sent the moves as well";

    // The release goes to Qt, which reports no button held; it ends the follow and Qt's selection
    // comes back.
    xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stroke.releases == 1; }, 5000)) << "Qt never saw the release";
    EXPECT_EQ(stroke.buttonsAfterRelease, Qt::NoButton);
    EXPECT_FALSE(feed.isFollowing());
    EXPECT_TRUE(qtSelectsMoves(stroke)) << "Qt's selection was not given back";

    // Afterwards moves come through Qt again, which knows the button is up. (Qt itself may have
    // sent a move to the release's point just before the release, the button still down.)
    stroke.moves.clear();
    xdotool(at(150, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stroke.moves.isEmpty(); }, 5000))
        << "Qt gets no moves after the stroke";
    EXPECT_EQ(stroke.moves, QList<Qt::MouseButtons> { Qt::NoButton });
    EXPECT_EQ(moved.size(), 3);

    // A second stroke, ended by the program rather than by the release.
    xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.isFollowing(); }, 5000));
    // Stopping from the program gives Qt its selection back at once, with the button still down.
    feed.stop();
    EXPECT_TRUE(qtSelectsMoves(stroke));
    const qsizetype beforeRelease = stroke.moves.size();
    xdotool(at(160, 110));
    xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stroke.releases == 2; }, 5000)) << "the release went missing";
    // From then on the moves reach Qt and not the feed, whose count stays at three.
    EXPECT_GT(stroke.moves.size(), beforeRelease) << "the moves stayed away from Qt";
    EXPECT_EQ(moved.size(), 3);
}

TEST_F(X11HostTest, PointerFeedLetsGoOfAPressWhoseButtonIsAlreadyUp)
{
    ASSERT_TRUE(feed.isConnected());
    StrokeWindow& stroke = showStrokeWindow();
    // Qt reads the press only after the release has happened: a busy moment, or a quick click.
    xdotool(moveTo(stroke, 40, 50)
        + QStringList { QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mouseup"),
            QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stroke.releases == 1; }, 5000)) << "Qt never saw the release";
    EXPECT_FALSE(stroke.following) << "followed a stroke whose button was already up";
    EXPECT_FALSE(feed.isFollowing());
    EXPECT_TRUE(qtSelectsMoves(stroke));

    // A later click still arrives whole, with both its press and its release.
    xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    EXPECT_TRUE(QTest::qWaitFor([&] { return stroke.presses == 2 && stroke.releases == 2; }, 5000))
        << "the next click went missing";
}

TEST_F(X11HostTest, PointerFeedTracksHoverAndFollowsAStrokeStartedWhileTracking)
{
    ASSERT_TRUE(feed.isConnected());
    StrokeWindow& stroke = showStrokeWindow();
    QSignalSpy moved(&feed, &PointerFeedFacility::moved);
    const auto at = [&stroke](int x, int y) { return moveTo(stroke, x, y); };
    xdotool(at(20, 30));
    // Waits for Qt's first hover move so the pointer is known to be over the window before
    // tracking starts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stroke.moves.isEmpty(); }, 5000));

    // Tracking takes hover moves from Qt as following does for strokes; two moves give two feed
    // reports and none through Qt.
    ASSERT_TRUE(feed.track(stroke.windowHandle()));
    EXPECT_TRUE(feed.isTracking());
    EXPECT_FALSE(qtSelectsMoves(stroke));
    stroke.moves.clear();
    xdotool(at(60, 40) + at(90, 70));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.size() == 2; }, 5000)) << moved.size();
    EXPECT_EQ(moved.at(1).at(0).toPointF(), QPointF(90, 70));
    QTest::qWait(100);
    EXPECT_TRUE(stroke.moves.isEmpty()) << "Qt was sent the hover moves as well";

    // The press still reaches Qt, and the stroke is followed from there to the release.
    xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return feed.isFollowing(); }, 5000)) << "the press was not followed";
    xdotool(at(100, 80));
    ASSERT_TRUE(QTest::qWaitFor([&] { return moved.size() == 3; }, 5000)) << moved.size();
    xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    ASSERT_TRUE(QTest::qWaitFor([&] { return stroke.releases == 1; }, 5000)) << "Qt never saw the release";
    EXPECT_FALSE(feed.isTracking() || feed.isFollowing());
    EXPECT_TRUE(qtSelectsMoves(stroke)) << "Qt's selection was not given back";

    // Tracking stopped by the program: Qt gets the moves again, the feed none.
    ASSERT_TRUE(feed.track(stroke.windowHandle()));
    feed.stop();
    EXPECT_TRUE(qtSelectsMoves(stroke));
    stroke.moves.clear();
    xdotool(at(150, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !stroke.moves.isEmpty(); }, 5000)) << "Qt gets no moves";
    EXPECT_EQ(moved.size(), 3);
}

TEST_F(X11HostTest, StaysAboveWhateverLevelIsAskedFor)
{
    showOverlay(QRectF(0, 0, 300, 200));
    // Asking not to stay on top still leaves the keep-above state set; the wait gives the window
    // manager time to act on the request first.
    window->setAlwaysOnTop(false);
    QTest::qWait(200);
    EXPECT_TRUE(x11::wmStates(x11::display(), window->nativeWindow()).contains(x11::WmState::KeepAbove));
    EXPECT_TRUE(window->isAlwaysOnTop());
}

TEST_F(X11HostTest, ReportsFocusBlurAndPreventedClose)
{
    // A second window the focus can go to when the overlay gives it up.
    Patch other(Qt::blue);
    other.setGeometry(QRect(primaryOrigin() + QPoint(400, 300), QSize(200, 100)));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    Recorder recorder;
    window->addListener(&recorder);
    showOverlay(QRectF(0, 0, 300, 200));

    // At least one focus callback is required, since the window manager may report focus more than
    // once.
    window->focus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isFocused(); }, 5000));
    EXPECT_GE(recorder.focus, 1);

    window->blur();
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow(); }, 5000))
        << "the focus did not go below";
    EXPECT_FALSE(window->isFocused());
    EXPECT_GE(recorder.blur, 1);

    // Blurred before the window manager answers the focus request: the focus, when it comes, goes
    // straight on below.
    const int focusesBefore = recorder.focus;
    // The blur is asked for before the window manager grants the focus; once the focus arrives, it
    // must go straight on to the other window.
    window->focus();
    window->blur();
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.focus > focusesBefore; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return other.isActiveWindow() && !window->isFocused(); }, 5000))
        << "a blur asked for before the focus arrived was lost";

    // wmctrl asks the window manager to close the overlay by id; with closing prevented the
    // listener hears of it and the window stays shown.
    window->setPreventClose(true);
    run(QStringLiteral("wmctrl"),
        { QStringLiteral("-i"), QStringLiteral("-c"), QString::number(window->nativeWindow()) });
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.close == 1; }, 5000));
    EXPECT_TRUE(window->isVisible()) << "a prevented close still closed the window";
    // The recorder is local to this test while the window facility lives until TearDown, so the
    // listener is removed before the recorder goes.
    window->removeListener(&recorder);
}

} // namespace

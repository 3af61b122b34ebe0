/*
 * Runs nativeOverlayUnavailableReason against a minimal Wayland server. The server advertises a
 * compositor global and, when asked, the layer-shell global, on an automatically named socket
 * inside a temporary XDG_RUNTIME_DIR. The fixture points XDG_RUNTIME_DIR at that folder before
 * each test and restores both variables afterwards, and each test sets WAYLAND_DISPLAY itself. An
 * empty reason means the overlay can be hosted; any other text names what prevents it.
 */
#include "platform/wayland/WaylandProbe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <wayland-server.h>

// The layer shell's interface description, generated into the Wayland backend.
extern "C" const wl_interface zwlr_layer_shell_v1_interface;

using pennoxa::wayland::nativeOverlayUnavailableReason;

namespace {

// A compositor that only announces globals, on a socket in its own runtime folder, served from a
// thread of its own while the probe asks from the test's.
class AnnouncingCompositor {
public:
    explicit AnnouncingCompositor(bool layerShell)
        : display_(wl_display_create())
    {
        // The socket is created under XDG_RUNTIME_DIR, so SetUp must have set that variable before
        // the compositor is built. A null result means no socket, which each test asserts against.
        socket_ = wl_display_add_socket_auto(display_);
        wl_global_create(display_, &wl_compositor_interface, 4, nullptr, &bindNothing);
        if (layerShell) {
            wl_global_create(display_, &zwlr_layer_shell_v1_interface, 4, nullptr, &bindNothing);
        }
        // The server loop runs on its own thread so the probe, running on the test thread, gets
        // answered. Each turn waits at most 20 ms, so a stop request is noticed soon.
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(display_);
            while (!stop_) {
                wl_event_loop_dispatch(loop, 20);
                // Sends queued events to clients, such as the global announcements.
                wl_display_flush_clients(display_);
            }
        });
    }
    ~AnnouncingCompositor()
    {
        // The thread is joined before clients and display are destroyed, so the loop no longer
        // touches the display while it is torn down.
        stop_ = true;
        thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }

    const char* socket() const { return socket_; }

private:
    static void bindNothing(wl_client* client, void*, uint32_t version, uint32_t id)
    {
        // Whatever global is bound, this creates a resource with the compositor interface and
        // handles no requests; announcing the globals is all the probe needs.
        wl_resource_create(client, &wl_compositor_interface, static_cast<int>(version), id);
    }

    wl_display* display_;
    const char* socket_ = nullptr;
    // Atomic because the test thread writes it while the server thread reads it.
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

class WaylandProbeTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime_.isValid());
        savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
        savedDisplay_ = qgetenv("WAYLAND_DISPLAY");
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    }
    void TearDown() override
    {
        qputenv("XDG_RUNTIME_DIR", savedRuntime_);
        qputenv("WAYLAND_DISPLAY", savedDisplay_);
    }

    QTemporaryDir runtime_;
    QByteArray savedRuntime_;
    QByteArray savedDisplay_;
};

TEST_F(WaylandProbeTest, ACompositorWithTheLayerShellCanHostTheOverlay)
{
    AnnouncingCompositor compositor(true);
    ASSERT_NE(compositor.socket(), nullptr);
    qputenv("WAYLAND_DISPLAY", compositor.socket());
    EXPECT_EQ(nativeOverlayUnavailableReason(), QString());
}

TEST_F(WaylandProbeTest, ACompositorWithoutTheLayerShellIsNamedAsTheReason)
{
    AnnouncingCompositor compositor(false);
    ASSERT_NE(compositor.socket(), nullptr);
    qputenv("WAYLAND_DISPLAY", compositor.socket());
    const QString reason = nativeOverlayUnavailableReason();
    EXPECT_TRUE(reason.contains(QLatin1String("offers no layer-shell overlay"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QLatin1String("--platform x11"))) << reason.toStdString();
}

TEST_F(WaylandProbeTest, AMissingDisplayOrRuntimeFolderIsNamed)
{
    qputenv("WAYLAND_DISPLAY", "wayland-nobody");
    EXPECT_EQ(nativeOverlayUnavailableReason(),
        QStringLiteral(
            "Pennoxa cannot connect to the Wayland display named by WAYLAND_DISPLAY (wayland-nobody)."));
    // With the runtime folder unset, the reason names that variable instead of the display.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(nativeOverlayUnavailableReason(),
        QStringLiteral("Pennoxa cannot use Wayland: XDG_RUNTIME_DIR is not set."));
}

} // namespace

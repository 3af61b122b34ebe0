// The host's X11 side under XWayland (started by wayland_session.sh): the pointer feed stands aside,
// so a stroke's moves keep coming through the toolkit, which XWayland always delivers.
#include "platform/x11/X11PointerFeed.h"
#include "platform/x11/X11ServerKind.h"

#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

using namespace pennoxa;

TEST(XWaylandHostTest, ThePointerFeedStandsAsideOnXWayland)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(connection), 0);
    EXPECT_TRUE(x11::isXWayland(connection));
    xcb_disconnect(connection);

    X11PointerFeed feed;
    EXPECT_FALSE(feed.isConnected());
    QWindow window;
    window.resize(200, 200);
    window.show();
    EXPECT_FALSE(feed.track(&window));
    EXPECT_FALSE(feed.follow(&window, Qt::LeftButton));
}

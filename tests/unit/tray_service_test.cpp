/*
 * Tests TrayService, which owns the tray icon and its context menu, drives a window through the
 * Window interface, and publishes chosen actions as strings on actionStream. The fixture records
 * window calls in FakeWindow and published actions in published_. Showing from hidden reaches the
 * window only on a later event-loop turn, so tests check what is published at once and run the
 * loop before checking window calls. The icon follows the system appearance, which the fixture
 * feeds through a fake portal on a private session bus when one can be started.
 */
#include "services/SystemAppearance.h"
#include "services/TrayService.h"
#include "support/FakeAppearancePortal.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Records each call by name, with the on-top and all-workspaces flags as 1 or 0, and keeps the
// last bounds it was given.
class FakeWindow : public TrayService::Window {
public:
    void show() override { calls << QStringLiteral("show"); }
    void hide() override { calls << QStringLiteral("hide"); }
    void focus() override { calls << QStringLiteral("focus"); }
    void setBounds(const QRectF& bounds) override
    {
        calls << QStringLiteral("setBounds");
        lastBounds = bounds;
    }
    void setAlwaysOnTop(bool onTop) override { calls << QStringLiteral("alwaysOnTop %1").arg(onTop); }
    void setVisibleOnAllWorkspaces(bool visible) override
    {
        calls << QStringLiteral("allWorkspaces %1").arg(visible);
    }

    QStringList calls;
    QRectF lastBounds;
};

class TrayServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The desktop states "light" through a portal of the test's own; without dbus-daemon the
        // appearance has no bus and the appearance test is skipped.
        if (pennoxa::testing::PrivateSessionBus::available() && bus_.start() && bus_.publish(&portal_)) {
            // The portal is set before SystemAppearance is built on the client bus; hasPortal_
            // records whether the appearance reached non-dark within 5000 ms.
            portal_.scheme = 2;
            appearance_.emplace(*bus_.clientBus);
            hasPortal_ = QTest::qWaitFor([this] { return !appearance_->isDark(); }, 5000);
        } else {
            // Without a bus, the appearance is built on a connection named "not connected", and
            // the appearance test skips.
            appearance_.emplace(QDBusConnection(QStringLiteral("not connected")));
        }
        // The bounds callback returns a rectangle spanning two side-by-side displays, which the
        // icon-press test expects setBounds to receive.
        tray_.init(
            &window_, [] { return QRectF(-1920, 0, 3840, 1080); }, &*appearance_);
        connect();
    }

    void connect()
    {
        QObject::connect(
            &tray_, &TrayService::actionStream, [this](const QString& action) { published_ << action; });
    }

    QStringList labels() const
    {
        QStringList texts;
        for (QAction* action : tray_.contextMenu()->actions()) {
            texts << action->text();
        }
        return texts;
    }

    // Finds a menu entry by the key stored in its data rather than by its label, since labels
    // change with state; returns nullptr when no entry matches.
    QAction* item(const QString& key) const
    {
        for (QAction* action : tray_.contextMenu()->actions()) {
            if (action->data().toString() == key) {
                return action;
            }
        }
        return nullptr;
    }

    static void runEventLoop() { QCoreApplication::processEvents(); }

    pennoxa::testing::PrivateSessionBus bus_;
    pennoxa::testing::FakeAppearancePortal portal_;
    bool hasPortal_ = false;
    std::optional<SystemAppearance> appearance_;
    FakeWindow window_;
    TrayService tray_;
    QStringList published_;
};

TEST_F(TrayServiceTest, MenuLabelsFollowToolbarStateAndVisibility)
{
    // The fresh menu shows the expanded, horizontal, visible state.
    EXPECT_EQ(labels(),
        (QStringList { "Collapse Toolbar", "Switch to Vertical", "Locate Toolbar", "Hide Toolbar",
            "Full Screenshot", "Region Screenshot", "Settings", "Quit" }));

    // Collapsed and not horizontal turn the first two labels into Expand Toolbar and Switch to
    // Horizontal.
    tray_.updateContextMenuState(true, false);
    EXPECT_EQ(labels(),
        (QStringList { "Expand Toolbar", "Switch to Horizontal", "Locate Toolbar", "Hide Toolbar",
            "Full Screenshot", "Region Screenshot", "Settings", "Quit" }));

    tray_.hideApp();
    tray_.updateContextMenuState(true, false);
    EXPECT_EQ(labels().at(3), QStringLiteral("Show Toolbar"));
    EXPECT_EQ(tray_.trayIcon()->toolTip(), QStringLiteral("Pennoxa"));
}

TEST_F(TrayServiceTest, MenuChoicesArePublishedUnderTheirKeys)
{
    for (const char* key : { "toggle_toolbar", "toggle_orientation", "locate_toolbar", "screenshot_full",
             "screenshot_region", "open_settings", "exit" }) {
        QAction* action = item(QString::fromLatin1(key));
        ASSERT_NE(action, nullptr) << key;
        action->trigger();
    }
    EXPECT_EQ(published_,
        (QStringList { "toggle_toolbar", "toggle_orientation", "locate_toolbar", "screenshot_full",
            "screenshot_region", "open_settings", "exit" }));
    // Menu choices only publish; none of them touches the window.
    EXPECT_TRUE(window_.calls.isEmpty());

    published_.clear();
    // Keys that are not menu choices, including app_hidden, which TrayService publishes itself,
    // are not published through onTrayMenuItemClick.
    tray_.onTrayMenuItemClick(QStringLiteral("launch_rockets"));
    tray_.onTrayMenuItemClick(QStringLiteral("app_hidden"));
    EXPECT_TRUE(published_.isEmpty());
}

TEST_F(TrayServiceTest, HideToolbarHidesThenAsksForAMenuRefresh)
{
    item(QStringLiteral("toggle_visibility"))->trigger();
    EXPECT_FALSE(tray_.isAppVisible());
    // Hiding reaches the window at once and is followed by a refresh request.
    EXPECT_EQ(published_, (QStringList { "app_hidden", "refresh_tray_menu" }));
    EXPECT_EQ(window_.calls, QStringList { "hide" });

    // The overlay answers the refresh with the toolbar state; the entry now offers to show.
    tray_.updateContextMenuState(false, true);
    EXPECT_EQ(item(QStringLiteral("toggle_visibility"))->text(), QStringLiteral("Show Toolbar"));

    published_.clear();
    window_.calls.clear();
    item(QStringLiteral("toggle_visibility"))->trigger();
    // Showing from the menu completes only after the event loop runs.
    runEventLoop();
    EXPECT_TRUE(tray_.isAppVisible());
    EXPECT_EQ(published_, (QStringList { "app_shown", "refresh_tray_menu" }));
}

TEST_F(TrayServiceTest, IconPressWhileHiddenShowsOverEveryDisplay)
{
    tray_.hideApp();
    published_.clear();
    window_.calls.clear();

    Q_EMIT tray_.trayIcon()->activated(QSystemTrayIcon::Trigger);
    // Published at once, before the window has moved.
    EXPECT_EQ(published_, (QStringList { "app_shown", "tray_icon_click" }));
    EXPECT_TRUE(window_.calls.isEmpty());

    runEventLoop();
    // A show from hidden raises and focuses the window, sets it to the bounds rectangle and keeps
    // it on top across workspaces; refresh_tray_menu is published only after that.
    EXPECT_EQ(
        window_.calls, (QStringList { "show", "focus", "setBounds", "alwaysOnTop 1", "allWorkspaces 1" }));
    EXPECT_EQ(window_.lastBounds, QRectF(-1920, 0, 3840, 1080));
    EXPECT_EQ(published_, (QStringList { "app_shown", "tray_icon_click", "refresh_tray_menu" }));
    EXPECT_TRUE(tray_.isAppVisible());
}

TEST_F(TrayServiceTest, IconPressWhileVisibleOnlyRaisesTheWindow)
{
    Q_EMIT tray_.trayIcon()->activated(QSystemTrayIcon::Trigger);
    runEventLoop();
    // When already visible, the press only shows and focuses, with no bounds change and no
    // refresh.
    EXPECT_EQ(window_.calls, (QStringList { "show", "focus" }));
    EXPECT_EQ(published_, QStringList { "tray_icon_click" });

    // Other activations are not the primary press.
    published_.clear();
    Q_EMIT tray_.trayIcon()->activated(QSystemTrayIcon::Context);
    Q_EMIT tray_.trayIcon()->activated(QSystemTrayIcon::MiddleClick);
    EXPECT_TRUE(published_.isEmpty());
}

TEST_F(TrayServiceTest, AppearanceChangeSwapsTheIconAndLeavesTheMenu)
{
    const auto iconImage = [this] {
        return tray_.trayIcon()
            ->icon()
            .pixmap(QSize(256, 256))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    const QImage dark
        = QImage(QStringLiteral(":/assets/images/app_icon_dark.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage light
        = QImage(QStringLiteral(":/assets/images/app_icon_light.png")).convertToFormat(QImage::Format_ARGB32);
    // The two assets must differ, or the comparisons below could not tell which one the icon
    // shows.
    ASSERT_NE(dark, light);

    if (!hasPortal_) {
        GTEST_SKIP() << "no private session bus";
    }
    // currentIconPath carries no resource prefix, while the assets above are loaded from ":/".
    EXPECT_EQ(tray_.currentIconPath(), QStringLiteral("assets/images/app_icon_light.png"));
    EXPECT_EQ(iconImage(), light);
    tray_.updateContextMenuState(true, false);
    const QStringList before = labels();

    QSignalSpy appearanceChanged(&*appearance_, &SystemAppearance::changed);
    // The portal announces another scheme; the icon must swap while the labels stay the same and
    // nothing is published.
    portal_.announce(1);
    ASSERT_TRUE(appearanceChanged.wait(5000));
    EXPECT_EQ(tray_.currentIconPath(), QStringLiteral("assets/images/app_icon_dark.png"));
    EXPECT_EQ(iconImage(), dark);
    EXPECT_EQ(labels(), before);
    EXPECT_TRUE(published_.isEmpty());
}

TEST(TrayIconAssetTest, BothIconsAreRoundedSquaresWithTransparentCorners)
{
    for (const char* name : { "app_icon_light.png", "app_icon_dark.png" }) {
        const QImage image(QStringLiteral(":/assets/images/") + QLatin1String(name));
        ASSERT_FALSE(image.isNull()) << name;
        EXPECT_EQ(image.size(), QSize(256, 256)) << name;
        // The pixel at (2, 2) near a corner must be fully transparent and the centre pixel fully
        // opaque.
        EXPECT_EQ(qAlpha(image.pixel(2, 2)), 0) << name;
        EXPECT_EQ(qAlpha(image.pixel(128, 128)), 255) << name;
    }
}

} // namespace

/*
 * Builds the tray's menu and icon and keeps the shown or hidden state the tray acts on. The
 * constructor creates the eight actions in itemKeys order, each carrying its key, and routes their
 * clicks to onTrayMenuItemClick; a primary click on the icon goes to onTrayIconMouseDown. init has
 * to run before the menu has any text or the icon appears: it stores the window, the bounds
 * provider and the appearance source, then sets the icon and the texts. showApp and hideApp change
 * isAppVisible_, publish on actionStream and drive the Window.
 */
#include "services/TrayService.h"

#include "platform/Log.h"
#include "services/SystemAppearance.h"

#include <QAction>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QTimer>

namespace pennoxa {

namespace {

// The menu's keys, top to bottom.
const std::array<QString, 8> itemKeys {
    QStringLiteral("toggle_toolbar"),
    QStringLiteral("toggle_orientation"),
    QStringLiteral("locate_toolbar"),
    QStringLiteral("toggle_visibility"),
    QStringLiteral("screenshot_full"),
    QStringLiteral("screenshot_region"),
    QStringLiteral("open_settings"),
    QStringLiteral("exit"),
};

// Keys whose choice is only published.
bool isPublishedKey(const QString& key)
{
    // toggle_visibility is the only menu key missing here; without a trigger it is handled in this
    // class.
    return key == QLatin1String("toggle_toolbar") || key == QLatin1String("toggle_orientation")
        || key == QLatin1String("locate_toolbar") || key == QLatin1String("open_settings")
        || key == QLatin1String("exit") || key == QLatin1String("screenshot_full")
        || key == QLatin1String("screenshot_region");
}

} // namespace

// Relative to the resource root; updateTrayIcon puts ":/" in front of it.
const QString TrayService::iconFolder = QStringLiteral("assets/images/");
const QString TrayService::tooltip = QStringLiteral("Pennoxa");

TrayService::TrayService()
    : menu_(std::make_unique<QMenu>())
    , icon_(std::make_unique<QSystemTrayIcon>())
{
    // The index into items_ equals the index into itemKeys, and updateContextMenuState sets the
    // texts by this position.
    for (std::size_t i = 0; i < itemKeys.size(); ++i) {
        const QString key = itemKeys.at(i);
        items_.at(i) = menu_->addAction(QString());
        items_.at(i)->setData(key);
        connect(items_.at(i), &QAction::triggered, this, [this, key] { onTrayMenuItemClick(key); });
    }
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The secondary button opens the context menu by itself; releases and other buttons do nothing.
        if (reason == QSystemTrayIcon::Trigger) {
            onTrayIconMouseDown();
        }
    });
}

TrayService::~TrayService() = default;

void TrayService::init(Window* window, std::function<QRectF()> desktopBounds, SystemAppearance* appearance)
{
    window_ = window;
    desktopBounds_ = std::move(desktopBounds);
    appearance_ = appearance;
    // The icon is set before the connection is made; a failed load logs and leaves the icon as it
    // was.
    updateTrayIcon();
    if (appearance_) {
        connect(appearance_, &SystemAppearance::changed, this, &TrayService::didChangePlatformBrightness);
    }
    // The first texts assume an expanded, horizontal toolbar.
    updateContextMenuState(false, true);
    icon_->setContextMenu(menu_.get());
    icon_->show();
}

QString TrayService::currentIconPath() const
{
    // Without an appearance source the light icon is always chosen.
    const bool dark = appearance_ && appearance_->isDark();
    return iconFolder + (dark ? QStringLiteral("app_icon_dark.png") : QStringLiteral("app_icon_light.png"));
}

void TrayService::updateTrayIcon()
{
    const QString path = currentIconPath();
    QPixmap pixmap;
    // For example ":/" plus "assets/images/app_icon_light.png" gives
    // ":/assets/images/app_icon_light.png".
    if (!pixmap.load(QStringLiteral(":/") + path)) {
        logFailure(QStringLiteral("Failed to set tray icon: "), QStringLiteral("cannot load %1").arg(path));
        return;
    }
    icon_->setIcon(QIcon(pixmap));
    icon_->setToolTip(tooltip);
}

void TrayService::didChangePlatformBrightness()
{
    updateTrayIcon();
}

void TrayService::updateContextMenuState(bool isToolbarCollapsed, bool isToolbarHorizontal)
{
    isToolbarCollapsed_ = isToolbarCollapsed;
    isToolbarHorizontal_ = isToolbarHorizontal;
    // The entries never change place, so their texts are set where they stand; an entry may
    // be the one whose choice led here.
    items_[0]->setText(
        isToolbarCollapsed ? QStringLiteral("Expand Toolbar") : QStringLiteral("Collapse Toolbar"));
    items_[1]->setText(
        isToolbarHorizontal ? QStringLiteral("Switch to Vertical") : QStringLiteral("Switch to Horizontal"));
    items_[2]->setText(QStringLiteral("Locate Toolbar"));
    // This text follows isAppVisible_, not the arguments; showApp and hideApp only publish
    // "refresh_tray_menu" and do not call this method.
    items_[3]->setText(isAppVisible_ ? QStringLiteral("Hide Toolbar") : QStringLiteral("Show Toolbar"));
    items_[4]->setText(QStringLiteral("Full Screenshot"));
    items_[5]->setText(QStringLiteral("Region Screenshot"));
    items_[6]->setText(QStringLiteral("Settings"));
    items_[7]->setText(QStringLiteral("Quit"));
}

void TrayService::toggleAppVisibility()
{
    if (isAppVisible_) {
        hideApp();
    } else {
        showApp();
    }
}

void TrayService::hideApp()
{
    isAppVisible_ = false;
    // The action is published before the window is hidden.
    Q_EMIT actionStream(QStringLiteral("app_hidden"));
    if (window_) {
        window_->hide();
    }
    refreshContextMenu();
}

void TrayService::showApp()
{
    isAppVisible_ = true;
    Q_EMIT actionStream(QStringLiteral("app_shown"));
    // A zero-delay timer runs the window steps on the next pass of the event loop, after
    // "app_shown" has been handled; because the timer is tied to this object, the steps are
    // dropped if it is destroyed first.
    QTimer::singleShot(0, this, [this] {
        showWindowOverDesktop();
        refreshContextMenu();
    });
}

void TrayService::showWindowOverDesktop()
{
    // Without a window nothing is shown, though the caller still publishes the refresh.
    if (!window_) {
        return;
    }
    window_->show();
    window_->focus();
    if (desktopBounds_) {
        // The bounds are set after show, so the window covers the union of all displays.
        window_->setBounds(desktopBounds_());
    }
    window_->setAlwaysOnTop(true);
    window_->setVisibleOnAllWorkspaces(true);
}

void TrayService::refreshContextMenu()
{
    Q_EMIT actionStream(QStringLiteral("refresh_tray_menu"));
}

void TrayService::onTrayMenuItemClick(const QString& key)
{
    // The menu's entries are the program's commands: run by id where they are all defined.
    if (commandTrigger_ && (key == QLatin1String("toggle_visibility") || isPublishedKey(key))) {
        commandTrigger_(key);
    } else if (key == QLatin1String("toggle_visibility")) {
        toggleAppVisibility();
    } else if (isPublishedKey(key)) {
        Q_EMIT actionStream(key);
    }
}

void TrayService::onTrayIconMouseDown()
{
    // When the overlay is already visible it is only raised and focused again and the state is
    // left alone; when hidden, it goes through showApp. "tray_icon_click" is published in both
    // cases.
    if (isAppVisible_) {
        if (window_) {
            window_->show();
            window_->focus();
        }
    } else {
        showApp();
    }
    Q_EMIT actionStream(QStringLiteral("tray_icon_click"));
}

} // namespace pennoxa

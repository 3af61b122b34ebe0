#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace pennoxa {

class SystemAppearance;

// The tray icon with its menu, and whether the overlay is shown as the user sees it from there.
// Menu commands about the toolbar or the settings are only published on actionStream; the
// overlay acts on them.
class TrayService : public QObject {
    Q_OBJECT

public:
    // The overlay window operations the tray needs.
    class Window {
    public:
        virtual ~Window() = default;
        virtual void show() = 0;
        virtual void hide() = 0;
        virtual void focus() = 0;
        virtual void setBounds(const QRectF& bounds) = 0;
        virtual void setAlwaysOnTop(bool onTop) = 0;
        virtual void setVisibleOnAllWorkspaces(bool visible) = 0;
    };

    static const QString iconFolder;
    static const QString tooltip;

    TrayService();
    ~TrayService() override;

    // Once, during start-up. desktopBounds gives the union of all displays.
    void init(Window* window, std::function<QRectF()> desktopBounds, SystemAppearance* appearance);

    void updateContextMenuState(bool isToolbarCollapsed, bool isToolbarHorizontal);
    void toggleAppVisibility();
    void hideApp();
    // Publishes "app_shown" at once; the window steps and "refresh_tray_menu" follow on the event loop.
    void showApp();
    // Menu entries go to trigger by their key once it is set; before, they are published as
    // actions ("toggle_visibility" toggles at once).
    void setCommandTrigger(std::function<void(const QString&)> trigger)
    {
        commandTrigger_ = std::move(trigger);
    }
    void onTrayMenuItemClick(const QString& key);
    void onTrayIconMouseDown();
    void didChangePlatformBrightness();

    bool isAppVisible() const { return isAppVisible_; }
    QMenu* contextMenu() const { return menu_.get(); }
    QSystemTrayIcon* trayIcon() const { return icon_.get(); }
    // The resource path of the icon for the current appearance.
    QString currentIconPath() const;

Q_SIGNALS:
    void actionStream(const QString& action);

private:
    void updateTrayIcon();
    void refreshContextMenu();
    void showWindowOverDesktop();

    bool isAppVisible_ = true;
    bool isToolbarCollapsed_ = false;
    bool isToolbarHorizontal_ = true;
    Window* window_ = nullptr;
    std::function<QRectF()> desktopBounds_;
    std::function<void(const QString&)> commandTrigger_;
    SystemAppearance* appearance_ = nullptr;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::array<QAction*, 8> items_ {};
};

} // namespace pennoxa

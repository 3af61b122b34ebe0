#pragma once

#include "widgets/toolbar/MenuCoordinator.h"
#include "widgets/toolbar/ToolbarLook.h"
#include "widgets/toolbar/ToolbarPopup.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace pennoxa {

// What every popup-carrying toolbar button shares: opening and placing its popup, the coordinator
// that keeps one popup open per toolbar, the 300 ms close check after the pointer leaves, and the
// balanced opened/closed callbacks the host counts.
class PopupButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int closeDelayMs = 300;

    explicit PopupButton(QWidget* parent = nullptr);
    ~PopupButton() override;

    void setCoordinator(MenuCoordinator* coordinator);
    void setMenuId(const std::optional<QString>& id) { menuId_ = id; }
    const std::optional<QString>& menuId() const { return menuId_; }
    void setMenuCallbacks(std::function<void()> opened, std::function<void()> closed);
    void setLook(const ToolbarLook& look);
    const ToolbarLook& look() const { return look_; }

    bool isPopupOpen() const { return popup_ != nullptr; }
    ToolbarPopup* popup() const { return popup_; }
    bool isHovered() const { return isHovered_; }
    bool openedByClick() const { return openedByClick_; }
    QTimer& closeCheckTimer() { return closeTimer_; }

    void showOverlay();
    void removeOverlay();
    // Builds the popup content again (after the current event), so marks follow the model.
    void rebuildPopup();

Q_SIGNALS:
    void popupChanged(); // opened, closed or moved

protected:
    struct PopupSpec {
        int width;
        int assumedHeight;
        int verticalOffset;
        int radius;
        int padding;
    };
    virtual PopupSpec popupSpec() const = 0;
    // How the pointer works the popup: the buttons differ only in these.
    struct PointerRules {
        bool opensOnHover; // entering the button opens it
        bool closesOnLeave; // leaving starts the close check, unless a press pinned it open
        bool pressPins; // a press opens it pinned
    };
    virtual PointerRules pointerRules() const = 0;
    virtual QWidget* buildPopupContent() = 0;
    virtual bool canOpenPopup() const { return true; }
    // Called after the popup went away, unless the button itself is going away.
    virtual void popupRemoved() { }

    MenuCoordinator* coordinator() const { return coordinator_; }
    // The host's open-menu count also covers dialogs opened from a popup.
    void notifyMenuOpened() const
    {
        if (onMenuOpened_) {
            onMenuOpened_();
        }
    }
    void notifyMenuClosed() const
    {
        if (onMenuClosed_) {
            onMenuClosed_();
        }
    }
    std::function<void()> menuClosedCallback() const { return onMenuClosed_; }
    // Opens the popup when closed (pinned when `pinned`), closes it when open.
    void togglePopup(bool pinned);
    // A left-button press on the button: opens or closes the popup.
    virtual void pressed();
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void setHovered(bool hovered);
    void startCloseCheck();

private:
    void removeOverlay(bool fromDispose);
    void handleMenuChange();
    void runCloseCheck();

    ToolbarLook look_;
    QPointer<MenuCoordinator> coordinator_;
    std::optional<QString> menuId_;
    std::function<void()> onMenuOpened_;
    std::function<void()> onMenuClosed_;
    QPointer<ToolbarPopup> popup_;
    QTimer closeTimer_;
    bool rebuildPending_ = false;
    bool isHovered_ = false;
    bool isMenuHovered_ = false;
    bool openedByClick_ = false;
};

} // namespace pennoxa

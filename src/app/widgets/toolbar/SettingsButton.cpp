/*
 * A popup button that paints a gear and fills its popup with five menu rows: three open a settings
 * tab, one hides and one quits. Each row callback captures a guarded pointer to the button. It
 * reads the Actions stored through setActions when pressed, not when built, so actions set after
 * the popup is built still take effect. The gear cell gets the hover fill while hovered or while
 * the popup is open.
 */
#include "widgets/toolbar/SettingsButton.h"

#include "models/SettingsEnums.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/toolbar/SettingsMenuItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

namespace pennoxa {

SettingsButton::SettingsButton(QWidget* parent)
    : PopupButton(parent)
{
    setObjectName(QStringLiteral("settingsButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    setMenuId(QStringLiteral("settings"));
}

QWidget* SettingsButton::buildPopupContent()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QPointer<SettingsButton> self(this);
    // openTab builds one row callback per tab and passes the tab to onOpenSettingsTab as its int
    // value.
    const auto openTab = [self](SettingsTab shown) {
        return [self, tab = static_cast<int>(shown)] {
            if (!self) {
                return;
            }
            // The callback is copied into a local before removeOverlay runs, so the later call
            // does not read actions_ through the button after the overlay is gone.
            const auto open = self->actions_.onOpenSettingsTab;
            self->removeOverlay();
            if (open) {
                open(tab);
            }
        };
    };
    const auto hide = [self] {
        if (!self) {
            return;
        }
        // Same order as the tab rows: copy the callback, remove the overlay, then call it.
        const auto onHide = self->actions_.onHide;
        self->removeOverlay();
        if (onHide) {
            onHide();
        }
    };
    // Quit leaves the overlay in place and calls onQuit directly; it is also the only row built as
    // destructive.
    const auto quit = [self] {
        if (self && self->actions_.onQuit) {
            self->actions_.onQuit();
        }
    };
    layout->addWidget(new SettingsMenuItem(QStringLiteral("settings"), QStringLiteral("Settings"),
        openTab(SettingsTab::general), false, look()));
    layout->addWidget(new SettingsMenuItem(
        QStringLiteral("info-circle"), QStringLiteral("About"), openTab(SettingsTab::about), false, look()));
    layout->addWidget(new SettingsMenuItem(
        QStringLiteral("help-circle"), QStringLiteral("Help"), openTab(SettingsTab::help), false, look()));
    layout->addWidget(
        new SettingsMenuItem(QStringLiteral("eye-off"), QStringLiteral("Hide"), hide, false, look()));
    layout->addWidget(
        new SettingsMenuItem(QStringLiteral("logout"), QStringLiteral("Quit"), quit, true, look()));
    return content;
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The cell is inset 4 pixels at the sides and 1 at top and bottom, and the rounded fill and
    // the 18-pixel icon both use it.
    const QRectF cell = QRectF(rect()).adjusted(4, 1, -4, -1);
    if (isHovered() || isPopupOpen()) {
        QPainterPath path;
        path.addRoundedRect(cell, 8, 8);
        painter.fillPath(path, look().hoverFill());
    }
    outline_icons::paint(painter, QStringLiteral("settings"), cell, look().icon(), 18);
}

} // namespace pennoxa

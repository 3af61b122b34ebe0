/*
 * A menu row that takes its colours from its hover state and a destructive flag, and runs a stored
 * callback when pressed.
 */
#include "widgets/toolbar/SettingsMenuItem.h"

namespace pennoxa {

SettingsMenuItem::SettingsMenuItem(const QString& icon, const QString& label, std::function<void()> onTap,
    bool isDestructive, const ToolbarLook& look, QWidget* parent)
    : MenuRow(icon, label, false, look, parent)
    , onTap_(std::move(onTap))
    , isDestructive_(isDestructive)
{
    setObjectName(QStringLiteral("settingsMenuItem"));
}

MenuRow::Colors SettingsMenuItem::colors() const
{
    const QColor background = isHovered() ? look().rowHover() : QColor(Qt::transparent);
    // Destructive rows keep the hover background but draw icon and text in one fixed red, whatever
    // the look.
    if (isDestructive_) {
        const QColor red(0xEF, 0x53, 0x50);
        return { background, red, red };
    }
    return { background, look().rowIcon(), look().rowText() };
}

void SettingsMenuItem::pressed()
{
    // An empty callback makes the press do nothing.
    if (onTap_) {
        onTap_();
    }
}

} // namespace pennoxa

/*
 * A menu row coloured by its selected state; on press it runs its tap callback, either at once or
 * handed to a focus request that may run it later.
 */
#include "widgets/toolbar/SubMenuItem.h"

#include <QPointer>

namespace pennoxa {

SubMenuItem::SubMenuItem(const QString& icon, const QString& label, bool isSelected,
    std::function<void()> onTap, const ToolbarLook& look, QWidget* parent)
    : MenuRow(icon, label, isSelected, look, parent)
    , isSelected_(isSelected)
    , onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("subMenuItem"));
}

MenuRow::Colors SubMenuItem::colors() const
{
    // A selected row ignores hover and always uses the accent fill and colours.
    if (isSelected_) {
        const QColor accent = QColor::fromRgb(look().accent);
        return { look().accentAt(0.15), accent, accent };
    }
    return { isHovered() ? look().rowHover() : QColor(Qt::transparent), look().rowIcon(), look().rowText() };
}

void SubMenuItem::pressed()
{
    // The tap may run later through the focus request, so it checks the guarded row pointer and
    // the callback when it runs, not now.
    QPointer<SubMenuItem> self(this);
    const auto tap = [self] {
        if (self && self->onTap_) {
            self->onTap_();
        }
    };
    if (requestFocus_) {
        requestFocus_(tap);
    } else {
        tap();
    }
}

} // namespace pennoxa

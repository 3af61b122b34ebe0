#pragma once

#include <QColor>

namespace pennoxa {

// The toolbar and its popups compute their colours from dark mode and the accent colour instead of
// following the application theme.
struct ToolbarLook {
    bool dark = false;
    QRgb accent = 0xFF22D3EE;
    bool horizontal = false;

    QColor accentAt(double opacity) const;
    QColor panelBackground() const; // 95 % opaque
    QColor popupBackground() const;
    QColor neutralBorder() const; // panel and popup border when nothing is highlighted
    QColor divider() const;
    QColor icon() const; // idle tool icons
    QColor hoverFill() const; // #9E9E9E at 10 %
    QColor menuDot() const { return QColor(0xF0, 0x62, 0x92); }
    QColor rowText() const;
    QColor rowIcon() const;
    QColor rowHover() const;
    QColor tooltipBackground() const;
    QColor tooltipText() const;
    qreal popupShadowOpacity() const { return dark ? 0.4 : 0.15; }

    friend bool operator==(const ToolbarLook&, const ToolbarLook&) = default;
};

QColor withAlpha(QColor color, double opacity);

} // namespace pennoxa

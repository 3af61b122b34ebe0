#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

namespace pennoxa {

// One text style of a theme: size in pixels like the rest of the interface, weight and colour; the
// family is the platform's.
struct ThemeTextStyle {
    int pixelSize = 0;
    QFont::Weight weight = QFont::Normal;
    QColor color;

    QFont font() const;
    bool operator==(const ThemeTextStyle& other) const = default;
};

// The colours and text styles every standard widget of the application is drawn with.
struct ThemeData {
    bool dark = false;
    QColor primary;
    QColor onPrimary;
    QColor secondary;
    QColor onSecondary;
    QColor error;
    QColor onError;
    QColor surface;
    QColor onSurface;
    QColor outline;
    QColor background;
    QColor onBackground;
    QColor divider;
    // The page behind everything stays transparent so the desktop shows through the overlay.
    QColor pageBackground = Qt::transparent;
    int iconSize = 16;
    QColor iconColor;
    ThemeTextStyle bodyMedium;
    ThemeTextStyle bodySmall;
    ThemeTextStyle labelSmall;

    // The theme as a Qt palette for the standard widgets.
    QPalette palette() const;
    bool operator==(const ThemeData& other) const = default;
};

// The light and dark themes, both derived from the user's accent colour.
class AppTheme {
public:
    AppTheme() = delete;

    static ThemeData getLight(const QColor& accentColor);
    static ThemeData getDark(const QColor& accentColor);
};

} // namespace pennoxa

/*
 * Builds the light and dark themes and turns a theme into a Qt palette and fonts. getLight and
 * getDark fill every colour and text style from fixed values and take only the primary colour from
 * the accent. palette() then maps those fields onto palette roles. ThemeTextStyle::font() starts
 * from the application font, so only size and weight change.
 */
#include "theme/AppTheme.h"

#include <QGuiApplication>

namespace pennoxa {

namespace {

QColor hex(QRgb rgb)
{
    // fromRgb ignores the alpha byte, so the six-digit constants give opaque colours.
    return QColor::fromRgb(rgb);
}

} // namespace

QFont ThemeTextStyle::font() const
{
    // Starting from the application font keeps the platform's family and other settings.
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QPalette ThemeData::palette() const
{
    QPalette palette;
    palette.setColor(QPalette::Window, surface);
    palette.setColor(QPalette::WindowText, onSurface);
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::AlternateBase, surface);
    palette.setColor(QPalette::Text, onBackground);
    palette.setColor(QPalette::Button, surface);
    palette.setColor(QPalette::ButtonText, onSurface);
    palette.setColor(QPalette::BrightText, onError);
    palette.setColor(QPalette::Highlight, primary);
    palette.setColor(QPalette::HighlightedText, onPrimary);
    palette.setColor(QPalette::Link, primary);
    // A visited link is shown as the accent made 20 % darker.
    palette.setColor(QPalette::LinkVisited, primary.darker(120));
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, onSurface);
    // Placeholder text uses the small body colour, which in both themes is the same grey as
    // iconColor.
    palette.setColor(QPalette::PlaceholderText, bodySmall.color);
    palette.setColor(QPalette::Mid, outline);
    palette.setColor(QPalette::Midlight, divider);
    palette.setColor(QPalette::Dark, outline.darker(130));
    palette.setColor(QPalette::Shadow, Qt::black);
    // The light theme uses plain white here; the dark theme uses the outline lightened by 30 %
    // instead.
    palette.setColor(QPalette::Light, dark ? outline.lighter(130) : Qt::white);
    // The calls above without a group set the role in every colour group. These three calls then
    // override only the disabled text roles with the icon grey.
    palette.setColor(QPalette::Disabled, QPalette::WindowText, iconColor);
    palette.setColor(QPalette::Disabled, QPalette::Text, iconColor);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, iconColor);
    return palette;
}

ThemeData AppTheme::getLight(const QColor& accentColor)
{
    ThemeData theme;
    theme.dark = false;
    theme.primary = accentColor;
    theme.onPrimary = Qt::white;
    theme.secondary = hex(0x03DAC6);
    theme.onSecondary = Qt::black;
    theme.error = hex(0xB00020);
    theme.onError = Qt::white;
    theme.surface = Qt::white;
    theme.onSurface = hex(0x212121);
    theme.outline = hex(0xE0E0E0);
    theme.background = Qt::white;
    theme.onBackground = Qt::black;
    theme.divider = hex(0xEEEEEE);
    theme.iconColor = hex(0x757575);
    theme.bodyMedium = { 13, QFont::Normal, hex(0x212121) };
    theme.bodySmall = { 12, QFont::Normal, hex(0x757575) };
    theme.labelSmall = { 11, QFont::Medium, hex(0x757575) };
    return theme;
}

ThemeData AppTheme::getDark(const QColor& accentColor)
{
    ThemeData theme;
    theme.dark = true;
    theme.primary = accentColor;
    // onPrimary is black here and white in the light theme, so text on the accent changes with the
    // theme.
    theme.onPrimary = Qt::black;
    theme.secondary = hex(0x03DAC6);
    theme.onSecondary = Qt::black;
    theme.error = hex(0xCF6679);
    theme.onError = Qt::black;
    theme.surface = hex(0x2D2D2D);
    theme.onSurface = hex(0xF5F5F5);
    theme.outline = hex(0x404040);
    theme.background = hex(0x121212);
    theme.onBackground = Qt::white;
    theme.divider = hex(0x404040);
    theme.iconColor = hex(0xBDBDBD);
    theme.bodyMedium = { 13, QFont::Normal, hex(0xF5F5F5) };
    theme.bodySmall = { 12, QFont::Normal, hex(0xBDBDBD) };
    theme.labelSmall = { 11, QFont::Medium, hex(0xBDBDBD) };
    return theme;
}

} // namespace pennoxa

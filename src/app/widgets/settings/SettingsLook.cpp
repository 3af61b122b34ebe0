/*
 * Turns the dark flag and the accent colour into the palette the settings controls paint with,
 * each getter picking one of two fixed colours by the flag. styleSheet builds QLabel rules keyed
 * on the role property from the same text, muted and accent getters, so painted controls and
 * styled labels match in both modes.
 */
#include "widgets/settings/SettingsLook.h"

namespace pennoxa {

QColor SettingsLook::accentAt(double opacity) const
{
    QColor color = QColor::fromRgba(accent);
    // The given opacity replaces any alpha the accent carries; 0.5 gives the accent at half
    // opacity.
    color.setAlphaF(opacity);
    return color;
}

QColor SettingsLook::surface() const
{
    return dark ? QColor(0x1E, 0x1E, 0x22) : QColor(0xFF, 0xFF, 0xFF);
}

QColor SettingsLook::border() const
{
    return dark ? QColor(0x3A, 0x3A, 0x40) : QColor(0xE0, 0xE0, 0xE0);
}

QColor SettingsLook::card() const
{
    return dark ? QColor(0x2A, 0x2A, 0x30) : QColor(0xF6, 0xF7, 0xF9);
}

QColor SettingsLook::text() const
{
    return dark ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x21, 0x21, 0x21);
}

QColor SettingsLook::mutedText() const
{
    return dark ? QColor(0x9E, 0x9E, 0x9E) : QColor(0x75, 0x75, 0x75);
}

QColor SettingsLook::divider() const
{
    return dark ? QColor(0x3A, 0x3A, 0x42) : QColor(0xE4, 0xE6, 0xEA);
}

QColor SettingsLook::hoverFill() const
{
    // The same grey in both modes, only more opaque in dark mode, 40 against 26, as it is laid
    // over other fills.
    return QColor(0x9E, 0x9E, 0x9E, dark ? 40 : 26);
}

QColor SettingsLook::raisedFill() const
{
    return dark ? QColor(0x45, 0x45, 0x4D) : QColor(0xFF, 0xFF, 0xFF);
}

QColor SettingsLook::segmentTrack() const
{
    return dark ? QColor(0x1E, 0x1E, 0x22) : QColor(0xE9, 0xEB, 0xEF);
}

QString SettingsLook::styleSheet() const
{
    const QString textColor = text().name();
    const QString muted = mutedText().name();
    // name() gives #RRGGBB without alpha, so labels always show the accent opaque.
    const QString accentColor = QColor::fromRgba(accent).name();
    // %1 is the text colour, %2 the muted colour and %3 the accent; the error colour is fixed in
    // both modes.
    return QStringLiteral(
        "QLabel { color: %1; background: transparent; }"
        "QLabel[role=\"title\"] { font-size: 15px; font-weight: 600; }"
        "QLabel[role=\"heading\"] { font-size: 18px; font-weight: 700; }"
        "QLabel[role=\"section\"] { font-size: 14px; font-weight: 600; }"
        "QLabel[role=\"label\"] { font-size: 13px; }"
        "QLabel[role=\"labelMuted\"] { font-size: 13px; color: %2; }"
        "QLabel[role=\"description\"] { font-size: 12px; color: %2; }"
        "QLabel[role=\"note\"] { font-size: 12px; color: %2; }"
        "QLabel[role=\"italic\"] { font-size: 12px; color: %2; font-style: italic; }"
        "QLabel[role=\"accent\"] { font-size: 13px; font-weight: 600; color: %3; }"
        "QLabel[role=\"error\"] { font-size: 11px; color: #EF4444; }"
        "QLabel[role=\"product\"] { font-size: 26px; font-weight: 700; }"
        "QLabel[role=\"link\"] { font-size: 12px; color: %2; text-decoration: underline; }"
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"
        "QCheckBox { color: %1; font-size: 13px; spacing: 8px; }")
        .arg(textColor, muted, accentColor);
}

} // namespace pennoxa

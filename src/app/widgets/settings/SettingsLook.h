#pragma once

#include <QColor>
#include <QString>

namespace pennoxa {

// The settings window draws itself from dark mode and the accent colour, like the toolbar, so it
// matches the toolbar whatever the desktop's widget style is.
struct SettingsLook {
    bool dark = false;
    QRgb accent = 0xFF22D3EE;

    QColor accentAt(double opacity) const;
    QColor surface() const; // the panel
    QColor border() const;
    QColor card() const;
    QColor text() const;
    QColor mutedText() const; // descriptions and hidden entries
    QColor divider() const;
    QColor hoverFill() const;
    QColor raisedFill() const; // the selected option of a segmented choice
    QColor segmentTrack() const;
    QColor danger() const { return QColor(0xEF, 0x44, 0x44); }

    // Text styles of the labels inside the window, keyed by their "role" property.
    QString styleSheet() const;

    friend bool operator==(const SettingsLook&, const SettingsLook&) = default;
};

} // namespace pennoxa

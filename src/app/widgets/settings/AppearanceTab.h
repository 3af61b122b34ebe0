/*
 * Declares the Appearance settings page. It keeps pointers to its two segmented choices and to its
 * accent swatch buttons, so callers can reach them through the accessors once construction has
 * finished.
 */
#pragma once

#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

// Theme mode, accent colour and toolbar orientation.
class AppearanceTab : public SettingsTabPage {
    Q_OBJECT

public:
    static const QList<QRgb>& accentSwatches();

    explicit AppearanceTab(SettingsContext context, QWidget* parent = nullptr);

    SegmentedChoice* themeChoice() const { return theme_; }
    SegmentedChoice* orientationChoice() const { return orientation_; }
    const QList<SwatchButton*>& swatches() const { return swatches_; }

private:
    SegmentedChoice* theme_ = nullptr;
    SegmentedChoice* orientation_ = nullptr;
    QList<SwatchButton*> swatches_;
};

} // namespace pennoxa

#pragma once

#include "models/BlurRegion.h"

#include <QPointF>
#include <QRgb>

namespace pennoxa {

class SettingsState;

// The model's drawing colour before any setting reaches it, and after a reset.
inline constexpr QRgb initialDrawingColor = 0xFFF44336;
// The stored "default_color" of a fresh settings file: the colour the overlay starts drawing in.
inline constexpr QRgb defaultColorSetting = 0xFFDC2626;
inline constexpr QPointF defaultToolbarPosition { 20.0, 20.0 };

// The settings that the annotation model takes over at start and after every settings change.
struct DrawingDefaults {
    QRgb defaultColor = initialDrawingColor;
    QPointF toolbarPosition = defaultToolbarPosition;
    PrivacyEffect privacyEffect;
    bool blurClearOnMinimize = false;
    bool blurAllowUndoRedo = true;
    bool blurAllowEraser = true;
    bool blurAllowClearAll = true;
};

DrawingDefaults drawingDefaultsOf(const SettingsState& settings);

} // namespace pennoxa

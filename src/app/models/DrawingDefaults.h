#pragma once

#include "models/BlurRegion.h"

#include <QPointF>
#include <QRgb>

namespace pennoxa {

// The settings that the annotation model takes over at start and after every settings change.
struct DrawingDefaults {
    QRgb defaultColor = 0xFFF44336;
    QPointF toolbarPosition { 20.0, 20.0 };
    PrivacyEffect privacyEffect;
    bool blurClearOnMinimize = false;
    bool blurAllowUndoRedo = true;
    bool blurAllowEraser = true;
    bool blurAllowClearAll = true;
};

} // namespace pennoxa

#pragma once

#include <QEasingCurve>

namespace pennoxa {

// The standard cubic-bezier timing curves: ease-out (0, 0, 0.58, 1) and ease-in-out (0.42, 0, 0.58, 1).
QEasingCurve easeOutCurve();
QEasingCurve easeInOutCurve();

} // namespace pennoxa

/*
 * Builds Qt easing curves, each a single cubic Bezier segment ending at (1, 1), with the two
 * control points chosen by each public function.
 */
#include "widgets/Easing.h"

#include <QPointF>

namespace pennoxa {

namespace {

QEasingCurve cubicBezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment begins where the curve begins, at (0, 0), so only the control points and the end
    // are given.
    curve.addCubicBezierSegment(c1, c2, QPointF(1.0, 1.0));
    return curve;
}

} // namespace

QEasingCurve easeOutCurve()
{
    return cubicBezier(QPointF(0.0, 0.0), QPointF(0.58, 1.0));
}

QEasingCurve easeInOutCurve()
{
    return cubicBezier(QPointF(0.42, 0.0), QPointF(0.58, 1.0));
}

} // namespace pennoxa

#pragma once

#include <QTest>
#include <QWidget>
#include <QWindow>

// Pointer input through the window, so Qt picks the widget under the point and grabs it for the
// rest of the gesture, as it does for a real mouse.
namespace pointer {

inline QWindow* windowOf(QWidget& top)
{
    return top.window()->windowHandle();
}

inline void press(QWidget& top, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(windowOf(top), button, {}, at.toPoint());
}

inline void move(QWidget& top, QPointF at)
{
    QTest::mouseMove(windowOf(top), at.toPoint());
}

inline void release(QWidget& top, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(windowOf(top), button, {}, at.toPoint());
}

// Press, move in small steps to the end point, release.
inline void drag(QWidget& top, QPointF from, QPointF to, int steps = 8)
{
    press(top, from);
    for (int i = 1; i <= steps; ++i) {
        move(top, from + (to - from) * (static_cast<double>(i) / steps));
    }
    release(top, to);
}

inline void tap(QWidget& top, QPointF at)
{
    press(top, at);
    release(top, at);
}

} // namespace pointer

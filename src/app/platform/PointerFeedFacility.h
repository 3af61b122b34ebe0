#pragma once

#include <QObject>
#include <QPointF>

class QWindow;

namespace pennoxa {

// Carries the pointer's moves during a stroke drawn with the mouse straight from the display
// server to the canvas. Through the toolkit each move wakes two threads and passes its whole
// input path, which costs several times what drawing the move does. The release that ends the
// stroke still reaches the toolkit, so its idea of the buttons stays right.
class PointerFeedFacility : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the moves over a top-level window until `button` is released or stop(); false when the
    // server refused, and the moves keep coming through the toolkit.
    virtual bool follow(QWindow* window, Qt::MouseButton button) = 0;
    // Gives the moves back to the toolkit; nothing happens when not following.
    virtual void stop() = 0;

Q_SIGNALS:
    // A pointer position in the window's own coordinates.
    void moved(QPointF position);
};

} // namespace pennoxa

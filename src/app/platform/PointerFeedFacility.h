#pragma once

#include <QObject>
#include <QPointF>

class QWindow;

namespace pennoxa {

// Carries the pointer's moves straight from the display server to the canvas, while the mouse
// hovers over it and during a stroke drawn with the mouse. Through the toolkit each move wakes two
// threads and passes its whole input path, which costs several times what drawing the move does.
// Presses and the release that ends a stroke still reach the toolkit, so its idea of the buttons
// stays right.
class PointerFeedFacility : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Takes the moves over a top-level window while no button is held, until stop() or follow().
    // The toolkit gets no moves over the window meanwhile, so the caller stops when the pointer
    // reaches a part of the window that needs them. False when the server refused.
    virtual bool track(QWindow* window) = 0;
    // Takes the moves over a top-level window until `button` is released or stop(); false when the
    // server refused, and the moves keep coming as before.
    virtual bool follow(QWindow* window, Qt::MouseButton button) = 0;
    // Gives the moves back to the toolkit; nothing happens when neither tracking nor following.
    virtual void stop() = 0;

Q_SIGNALS:
    // A pointer position in the window's own coordinates.
    void moved(QPointF position);
};

} // namespace pennoxa

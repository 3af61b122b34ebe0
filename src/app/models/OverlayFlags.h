#pragma once

#include <QObject>
#include <QPointF>

namespace pennoxa {

// The overlay's and the toolbar's modes: drawing, whiteboard, the toolbar folded away or being
// located or dragged, a text being typed, clicks let through while a modifier is held. Changes
// announce nothing by themselves except the three the overlay screen reacts to, and those only
// when the value really changes; the owner's general notification follows as before.
class OverlayFlags final : public QObject {
    Q_OBJECT

public:
    explicit OverlayFlags(QPointF toolbarPosition, QObject* parent = nullptr);

    bool isDrawingMode() const { return drawingMode_; }
    bool isTextEntryActive() const { return textEntryActive_; }
    bool isWhiteboardMode() const { return whiteboardMode_; }
    bool isToolbarCollapsed() const { return toolbarCollapsed_; }
    bool isLocating() const { return locating_; }
    bool areDrawingsVisible() const { return drawingsVisible_; }
    bool isDraggingToolbar() const { return draggingToolbar_; }
    bool isModifierClickThroughActive() const { return modifierClickThrough_; }
    QPointF toolbarPosition() const { return toolbarPosition_; }

    void setDrawingMode(bool value);
    void setTextEntryActive(bool value);
    void setWhiteboardMode(bool value) { whiteboardMode_ = value; }
    void setLocating(bool value) { locating_ = value; }
    void setDraggingToolbar(bool value) { draggingToolbar_ = value; }
    void setModifierClickThroughActive(bool value) { modifierClickThrough_ = value; }
    void setToolbarPosition(QPointF position) { toolbarPosition_ = position; }

    // Folding the toolbar hides the drawings and leaves drawing and the whiteboard, remembering
    // whether the whiteboard was on.
    void collapseToolbar();
    // Unfolding shows the drawings again and brings the whiteboard back when it was on; true then.
    bool expandToolbar();
    // Shows a folded toolbar without touching the modes, as locating it does.
    void showToolbar();
    // The modes of a fresh start, at the toolbar position given; text entry, dragging and the
    // modifier follow the user's hands and are left alone.
    void reset(QPointF toolbarPosition);

Q_SIGNALS:
    void drawingModeChanged(bool isDrawingMode);
    void textEntryActiveChanged(bool isTextEntryActive);
    void toolbarCollapsedChanged(bool isToolbarCollapsed);

private:
    void setToolbarCollapsed(bool value);

    bool drawingMode_ = false;
    bool textEntryActive_ = false;
    bool whiteboardMode_ = false;
    bool wasWhiteboardBeforeCollapse_ = false;
    bool toolbarCollapsed_ = false;
    bool locating_ = false;
    bool drawingsVisible_ = true;
    bool draggingToolbar_ = false;
    bool modifierClickThrough_ = false;
    QPointF toolbarPosition_;
};

} // namespace pennoxa

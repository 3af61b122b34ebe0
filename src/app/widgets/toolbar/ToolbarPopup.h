#pragma once

#include "widgets/toolbar/PopupPlacement.h"
#include "widgets/toolbar/ToolbarLook.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace pennoxa {

class ShadowLayer;

// The frame of a toolbar popup. It lives in the top level of the button's window, above the
// toolbar and the canvas, keeps its placement relative to the button while the button moves, and
// reports presses anywhere outside itself and its button (the barrier, which lets the press go on
// to whatever lies under it).
class ToolbarPopup : public QWidget {
    Q_OBJECT

public:
    struct Frame {
        int width = 160;
        int radius = 12;
        int padding = 8;
    };

    ToolbarPopup(
        QWidget* anchor, const PopupPlacement& placement, const Frame& frame, const ToolbarLook& look);
    ~ToolbarPopup() override;

    // Replaces the content (taking ownership) and resizes the frame to fit it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    const PopupPlacement& placement() const { return placement_; }
    const ToolbarLook& look() const { return look_; }
    void setLook(const ToolbarLook& look);
    bool isHovered() const { return hovered_; }

    void reposition();

Q_SIGNALS:
    void hoveredChanged(bool hovered);
    void pressedOutside();
    void geometryChangedInWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void watchAnchorChain();
    bool isOutside(const QPointF& globalPosition) const;
    void applyShadow();

    QPointer<QWidget> anchor_;
    PopupPlacement placement_;
    Frame frame_;
    ToolbarLook look_;
    QPointer<QWidget> content_;
    QPointer<ShadowLayer> shadow_;
    QList<QPointer<QWidget>> watched_;
    bool hovered_ = false;
};

} // namespace pennoxa

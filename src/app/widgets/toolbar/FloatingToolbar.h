#pragma once

#include "widgets/common/SoftShadow.h"
#include "widgets/toolbar/ToolGroups.h"
#include "widgets/toolbar/ToolStrip.h"
#include "widgets/toolbar/ToolbarLook.h"
#include "widgets/toolbar/ToolbarPorts.h"
#include "widgets/toolbar/ToolbarUiState.h"

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QGraphicsOpacityEffect;

namespace pennoxa {

class CompactToolButton;
class DragHandle;
class MenuCoordinator;
class PopupButton;
class ShadowLayer;

// The movable tool palette. It places itself in its parent at the annotation model's toolbar
// position, shows the configured tools, and rebuilds only when one of the values it shows changes.
class FloatingToolbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int thickness = 44;
    static constexpr int fadeMs = 250;
    static constexpr int resizeMs = 300;
    static constexpr int decorationMs = 300;

    FloatingToolbar(
        ToolbarAnnotations& model, ToolbarSettings& settings, ToolbarDesktop& desktop, QWidget* parent);
    ~FloatingToolbar() override;

    // Reads the window focus again (the host calls this when the overlay gains or loses it).
    void refresh();

    // The rectangles that must take the pointer in the overlay's coordinates: the panel and any
    // open popup.
    QRegion inputRegion() const;

    const QList<StripItem>& stripItems() const { return items_; }
    QWidget* stripWidget(StripItem item, int occurrence = 0) const;
    DragHandle* handle() const { return handle_; }
    MenuCoordinator* menuCoordinator() const { return coordinator_; }
    QColor borderColor() const;
    const QList<BoxShadow>& shadows() const;
    DrawingTool lastDrawTool() const { return lastDrawTool_; }

Q_SIGNALS:
    void inputRegionChanged(const QRegion& region);
    // What the user asked of the host through the toolbar.
    // A button that runs a command asks for it by its id ("undo", "tool_freehand", ...).
    void commandRequested(const QString& id);
    void settingsTabRequested(int tab);
    // The pointer entered or left the panel.
    void hoverEntered();
    void hoverExited();
    // One menuClosed follows every menuOpened.
    void menuOpened();
    void menuClosed();
    // The panel's settled size, once per change.
    void sizeChanged(QSizeF size);

protected:
    bool event(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Decoration {
        QColor border;
        bool glow = false;
        QRgb glowColor = 0;
        bool dark = false;
        friend bool operator==(const Decoration&, const Decoration&) = default;
    };

    void modelChanged();
    void apply();
    void rebuildStrip();
    void configureItem(StripItem item, QWidget* widget);
    QWidget* createItem(StripItem item);
    void configureGroup(CompactToolButton* button, ToolGroup group);
    void configureScreenshotGroup(CompactToolButton* button);
    void configureWhiteboard(CompactToolButton* button);
    void configurePlain(CompactToolButton* button, ToolbarEntry tool, const QString& label,
        const QString& action, std::function<void()> onTap, bool isActive);
    void wirePopupButton(PopupButton* button);
    void selectTool(DrawingTool tool);
    void quit();

    void updateDecoration();
    void decorationStep();
    void requestFocusThen(std::function<void()> then);
    QPointF toParent(QPointF globalPosition) const;
    QList<BoxShadow> shadowsFor(const Decoration& decoration) const;
    void updateSize(bool animate);
    void reportSize();
    void scheduleSizeReport();
    void emitInputRegion();

    ToolbarAnnotations& model_;
    ToolbarSettings& settings_;
    ToolbarDesktop& desktop_;

    MenuCoordinator* coordinator_;
    std::optional<ToolbarUiState> state_;
    ToolbarLook look_;
    QList<ToolbarToolEntry> configs_;
    QList<StripItem> items_;
    QList<QWidget*> itemWidgets_;
    bool builtHorizontal_ = false;

    std::optional<QPointF> dragOffset_;
    DrawingTool lastDrawTool_ = DrawingTool::freehand;
    DrawingTool lastShapeTool_ = DrawingTool::line;
    std::optional<QSizeF> lastReportedSize_;
    bool sizeReportPending_ = false;

    DragHandle* handle_;
    QWidget* strip_;
    QBoxLayout* stripLayout_;
    QGraphicsOpacityEffect* stripOpacity_;
    QVariantAnimation fade_;
    QVariantAnimation resize_;
    QSize targetSize_;

    Decoration decoration_;
    Decoration previousDecoration_;
    QVariantAnimation decorationAnimation_;
    QPointer<ShadowLayer> shadowLayer_;
    bool hovered_ = false;
};

} // namespace pennoxa

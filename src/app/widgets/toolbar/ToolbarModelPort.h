/*
 * Declares the adapter that binds the toolbar's annotation interface to MultiWorkspaceState,
 * overriding every getter and operation of ToolbarAnnotations.
 */
#pragma once

#include "widgets/toolbar/ToolbarPorts.h"

namespace pennoxa {

// A forward declaration is enough because the header holds the model only by reference.
class MultiWorkspaceState;

// The toolbar's view of the real annotation model.
class ToolbarModelPort final : public ToolbarAnnotations {
    Q_OBJECT

public:
    // The parent sets only the port's QObject ownership; the model stays the caller's.
    explicit ToolbarModelPort(MultiWorkspaceState& model, QObject* parent = nullptr);

    QPointF toolbarPosition() const override;
    bool isDrawingMode() const override;
    bool isDraggingToolbar() const override;
    DrawingTool currentTool() const override;
    double currentStrokeWidth() const override;
    QRgb currentColor() const override;
    bool areDrawingsVisible() const override;
    bool isWhiteboardMode() const override;
    bool isToolbarCollapsed() const override;
    bool isLocating() const override;

    void setTool(DrawingTool tool) override;
    void setColor(QRgb color) override;
    void setStrokeWidth(double width) override;
    void toggleToolbarCollapse() override;
    void setDraggingToolbar(bool value) override;
    void setToolbarPosition(QPointF position) override;
    void saveContent() override;

private:
    // Not owned; it is bound at construction and never reseated.
    MultiWorkspaceState& model_;
};

} // namespace pennoxa

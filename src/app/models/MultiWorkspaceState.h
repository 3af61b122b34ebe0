#pragma once

#include "models/DrawingDefaults.h"
#include "models/DrawingState.h"

#include <QObject>

namespace pennoxa {

// The one way into the annotations for every screen, the toolbar, the hotkeys and the bridge. It
// owns the single DrawingState (the same drawing shows on every workspace), forwards to it,
// re-announces each of its notifications once, and adds the rules that span operations.
class MultiWorkspaceState : public QObject {
    Q_OBJECT

public:
    explicit MultiWorkspaceState(Clock clock = systemClock(), QObject* parent = nullptr);
    ~MultiWorkspaceState() override;

    DrawingState& drawingState() { return *drawingState_; }
    const DrawingState& drawingState() const { return *drawingState_; }

    DrawingTool currentTool() const { return drawingState_->currentTool(); }
    QRgb currentColor() const { return drawingState_->currentColor(); }
    double currentStrokeWidth() const { return drawingState_->currentStrokeWidth(); }
    PrivacyEffect currentPrivacyEffect() const { return drawingState_->currentPrivacyEffect(); }
    bool isDrawingMode() const { return drawingState_->isDrawingMode(); }
    bool isTextEntryActive() const { return drawingState_->isTextEntryActive(); }
    bool isToolbarCollapsed() const { return drawingState_->isToolbarCollapsed(); }
    bool isLocating() const { return drawingState_->isLocating(); }
    bool isWhiteboardMode() const { return drawingState_->isWhiteboardMode(); }
    bool areDrawingsVisible() const { return drawingState_->areDrawingsVisible(); }
    bool isDraggingToolbar() const { return drawingState_->isDraggingToolbar(); }
    bool isModifierClickThroughActive() const { return drawingState_->isModifierClickThroughActive(); }
    std::optional<QString> selectedBlurRegionId() const { return drawingState_->selectedBlurRegionId(); }
    std::optional<QString> selectedTextElementId() const { return drawingState_->selectedTextElementId(); }
    std::optional<QString> magnifierBackgroundImagePath() const
    {
        return drawingState_->magnifierBackgroundImagePath();
    }
    quint64 version() const { return drawingState_->version(); }
    QList<StrokePtr> strokes() const { return drawingState_->strokes(); }
    QList<TextElement> textElements() const { return drawingState_->textElements(); }
    QList<BlurRegion> blurRegions() const { return drawingState_->blurRegions(); }
    QList<StrokePtr> laserStrokes() const { return drawingState_->laserStrokes(); }
    std::optional<Stroke> currentStroke() const { return drawingState_->currentStroke(); }
    const QImage& frozenBackground() const { return drawingState_->frozenBackground(); }

    void setTool(DrawingTool tool);
    void setColor(QRgb color) { drawingState_->setColor(color); }
    void setStrokeWidth(double width) { drawingState_->setStrokeWidth(width); }
    void setUseSeparateStrokeWidths(bool value) { drawingState_->setUseSeparateStrokeWidths(value); }
    void setClearAnnotationsOnToolbarMinimize(bool value)
    {
        drawingState_->setClearAnnotationsOnToolbarMinimize(value);
    }
    void setPrivacyEffect(const PrivacyEffect& effect) { drawingState_->setPrivacyEffect(effect); }
    void setToolbarPosition(QPointF position) { drawingState_->setToolbarPosition(position); }
    void loadStrokeWidths(const QList<QPair<QString, double>>& widths)
    {
        drawingState_->loadStrokeWidths(widths);
    }
    QList<QPair<QString, double>> getStrokeWidthsMap() const { return drawingState_->getStrokeWidthsMap(); }

    void startStroke(QPointF point) { drawingState_->startStroke(point); }
    void addPointToStroke(QPointF point) { drawingState_->addPointToStroke(point); }
    void endStroke() { drawingState_->endStroke(); }
    void undo() { drawingState_->undo(); }
    void redo() { drawingState_->redo(); }
    void clearAll() { drawingState_->clearAll(); }

    void toggleDrawingMode() { drawingState_->toggleDrawingMode(); }
    void setDrawingMode(bool value) { drawingState_->setDrawingMode(value); }
    void toggleWhiteboardMode(bool keepTool = false) { drawingState_->toggleWhiteboardMode(keepTool); }
    void toggleToolbarCollapse() { drawingState_->toggleToolbarCollapse(); }
    void triggerLocateToolbar(QPointF position) { drawingState_->triggerLocateToolbar(position); }
    void setDraggingToolbar(bool value) { drawingState_->setDraggingToolbar(value); }
    void setTextEntryActive(bool value) { drawingState_->setTextEntryActive(value); }
    void setModifierClickThroughActive(bool value) { drawingState_->setModifierClickThroughActive(value); }
    void resetToDefaults() { drawingState_->resetToDefaults(); }

    void addTextElement(const QString& text, QPointF position)
    {
        drawingState_->addTextElement(text, position);
    }
    // Used when an existing text has been edited: colour and size stay as they are.
    void updateTextElement(const QString& id, QPointF position, const QString& text);
    void updateTextElementLive(const QString& id, QPointF position)
    {
        drawingState_->updateTextElementLive(id, position);
    }
    void commitTextElementUpdate(const QString& id, const TextElement& before)
    {
        drawingState_->commitTextElementUpdate(id, before);
    }
    void setSelectedTextElement(const std::optional<QString>& id)
    {
        drawingState_->setSelectedTextElement(id);
    }
    void removeBlurRegion(const QString& id) { drawingState_->removeBlurRegion(id); }
    void updateBlurRegionLive(const QString& id, const QRectF& rect)
    {
        drawingState_->updateBlurRegionLive(id, rect);
    }
    void commitBlurRegionUpdate(const QString& id, const BlurRegion& before)
    {
        drawingState_->commitBlurRegionUpdate(id, before);
    }
    void setSelectedBlurRegion(const std::optional<QString>& id) { drawingState_->setSelectedBlurRegion(id); }

    void setOnStrokeWidthChanged(std::function<void()> callback)
    {
        drawingState_->onStrokeWidthChanged = std::move(callback);
    }
    void setOnBeforeUndoRedo(std::function<void()> callback)
    {
        drawingState_->onBeforeUndoRedo = std::move(callback);
    }

    // Copies the drawing-related settings into the model; the four privacy flags without a
    // notification of their own.
    void initializeDefaults(const DrawingDefaults& defaults);

    void saveContent() { drawingState_->saveContent(); }
    // Restored privacy rectangles need a desktop picture to obscure.
    void loadContent();
    // Reads the file on a worker thread; the background step follows once the content is in.
    void loadContentInBackground();

    void setCaptureSource(DesktopCaptureSource* source) { drawingState_->setCaptureSource(source); }
    void setAnnotationCompositor(AnnotationCompositor compositor, std::function<QSizeF()> logicalDesktopSize)
    {
        drawingState_->setAnnotationCompositor(std::move(compositor), std::move(logicalDesktopSize));
    }
    // Captures the desktop for the privacy rectangles after the current operation has returned.
    // Does nothing while a capture is pending, or when a picture is held and force is false.
    void freezeBackground(bool force = false);
    bool isFreezingBackground() const { return isFreezingBackground_; }

    void dispose();

Q_SIGNALS:
    void changed();
    void drawingEvent(pennoxa::DrawingEvent event);

private:
    void onStateChanged();
    void afterContentLoaded();

    std::unique_ptr<DrawingState> drawingState_;
    bool isFreezingBackground_ = false;
    bool disposed_ = false;
};

} // namespace pennoxa

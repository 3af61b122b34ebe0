#pragma once

#include "models/BlurRegion.h"
#include "models/ContentFile.h"
#include "models/DrawingDefaults.h"
#include "models/DrawingTool.h"
#include "models/LaserTrails.h"
#include "models/OverlayFlags.h"
#include "models/Stroke.h"
#include "models/StrokeWidthTable.h"
#include "models/TextElement.h"
#include "platform/Clock.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace pennoxa {

class DrawAction;
class DesktopCaptureSource;

// What the magnifier's picture shows on top of the desktop: a copy, safe to draw on a worker.
struct AnnotationScene {
    QList<StrokePtr> strokes;
    QList<TextElement> texts;
    QList<BlurRegion> regions;
    bool drawingsVisible = true;
    QSizeF logicalSize; // of the whole desktop, so the annotations land on the right pixels
};
// Draws a scene onto a desktop picture; runs on a worker thread.
using AnnotationCompositor = std::function<QImage(const QImage& desktop, const AnnotationScene& scene)>;

// The observable model of the annotations on screen. Every change ends in one `changed()` and a
// rising `version()` (an operation made of several changes, such as selecting a tool, which also
// clears both selections, announces each); undo, redo and clear are also announced on
// `drawingEvent()`, delivered queued so listeners run after the operation has returned. The tool,
// the colour and three of the modes also say when they change, just before that notification.
class DrawingState : public QObject {
    Q_OBJECT

public:
    explicit DrawingState(Clock clock = systemClock(), QObject* parent = nullptr);
    ~DrawingState() override;

    // Elements (snapshots: QList is implicitly shared, so returning by value is cheap).
    QList<StrokePtr> strokes() const { return strokes_; }
    QList<TextElement> textElements() const { return textElements_; }
    QList<BlurRegion> blurRegions() const { return blurRegions_; }
    QList<StrokePtr> laserStrokes() const { return laser_.strokes(); }
    std::optional<Stroke> currentStroke() const;

    std::optional<QString> selectedBlurRegionId() const { return selectedBlurRegionId_; }
    std::optional<QString> selectedTextElementId() const { return selectedTextElementId_; }

    DrawingTool currentTool() const { return currentTool_; }
    QRgb currentColor() const { return currentColor_; }
    double currentStrokeWidth() const { return currentStrokeWidth_; }
    bool useSeparateStrokeWidths() const { return useSeparateStrokeWidths_; }
    bool clearAnnotationsOnToolbarMinimize() const { return clearAnnotationsOnToolbarMinimize_; }
    PrivacyEffect currentPrivacyEffect() const { return currentPrivacyEffect_; }
    double strokeWidthForTool(DrawingTool tool) const;

    bool isDrawingMode() const { return flags_.isDrawingMode(); }
    bool isDrawing() const { return isDrawing_; }
    bool isTextEntryActive() const { return flags_.isTextEntryActive(); }
    bool isWhiteboardMode() const { return flags_.isWhiteboardMode(); }
    bool isToolbarCollapsed() const { return flags_.isToolbarCollapsed(); }
    bool isLocating() const { return flags_.isLocating(); }
    bool areDrawingsVisible() const { return flags_.areDrawingsVisible(); }
    bool isDraggingToolbar() const { return flags_.isDraggingToolbar(); }
    bool isModifierClickThroughActive() const { return flags_.isModifierClickThroughActive(); }
    QPointF toolbarPosition() const { return flags_.toolbarPosition(); }
    quint64 version() const { return version_; }

    std::optional<QString> magnifierBackgroundImagePath() const { return magnifierBackgroundImagePath_; }
    const QImage& frozenBackground() const { return frozenBackground_; }

    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }
    qsizetype undoStackSize() const { return static_cast<qsizetype>(undoStack_.size()); }
    qsizetype redoStackSize() const { return static_cast<qsizetype>(redoStack_.size()); }

    // Privacy-rectangle options, assigned directly (no notification) by the facade.
    bool blurClearOnMinimize = false;
    bool blurAllowUndoRedo = true;
    bool blurAllowEraser = true;
    bool blurAllowClearAll = true;

    // Callback slots the owner assigns.
    std::function<void()> onBeforeUndoRedo;
    std::function<void()> onStrokeWidthChanged;

    // Tools and colours.
    void setTool(DrawingTool tool);
    void setColor(QRgb color);
    void setStrokeWidth(double width);
    void setUseSeparateStrokeWidths(bool value);
    void loadStrokeWidths(const QList<QPair<QString, double>>& widthsByToolName); // in the given order
    QList<QPair<QString, double>> getStrokeWidthsMap() const; // in the table's key order
    void setPrivacyEffect(const PrivacyEffect& effect);
    void setClearAnnotationsOnToolbarMinimize(bool value);

    // Strokes.
    void startStroke(QPointF point);
    void addPointToStroke(QPointF point);
    void endStroke();

    // Modes.
    void toggleDrawingMode();
    void setDrawingMode(bool value);
    void toggleWhiteboardMode(bool keepTool = false);
    void toggleToolbarCollapse();
    void triggerLocateToolbar(QPointF position);
    void setToolbarPosition(QPointF position);
    void setDraggingToolbar(bool value);
    void setTextEntryActive(bool value);
    void setModifierClickThroughActive(bool value);
    void resetToDefaults();

    // History and element editing.
    void undo();
    void redo();
    void clearAll();
    void eraseAt(QPointF point);
    void addTextElement(const QString& text, QPointF position);
    void updateTextElement(const QString& id, std::optional<QPointF> newPosition = std::nullopt,
        std::optional<QRgb> newColor = std::nullopt, std::optional<double> newFontSize = std::nullopt,
        std::optional<QString> newText = std::nullopt);
    void updateTextElementLive(const QString& id, QPointF position);
    void commitTextElementUpdate(const QString& id, const TextElement& before);
    void setSelectedTextElement(const std::optional<QString>& id);
    void clearSelectedTextElement();
    void addBlurRegion(const BlurRegion& region);
    void removeBlurRegion(const QString& id);
    void updateBlurRegionLive(const QString& id, const QRectF& rect);
    void commitBlurRegionUpdate(const QString& id, const BlurRegion& before);
    void setSelectedBlurRegion(const std::optional<QString>& id);
    void clearSelectedBlurRegion();

    // The content file "drawing_content.json" in the application data folder.
    void saveContent();
    void loadContent();
    // The same, with the file read and decoded on a worker thread so a large drawing never stalls
    // the UI; contentLoaded() follows on this thread. Strokes drawn meanwhile stay on top.
    void loadContentInBackground();
    bool isLoadingContent() const { return pendingLoad_ != nullptr; }
    static QString contentFilePath();

    // Background images. The capture source is the seam the screenshot service plugs into; without
    // one, captures yield nothing. Without a compositor the magnifier shows the plain desktop.
    void setCaptureSource(DesktopCaptureSource* source) { captureSource_ = source; }
    void setAnnotationCompositor(AnnotationCompositor compositor, std::function<QSizeF()> logicalDesktopSize);
    // finished runs once the capture has answered (or failed), whatever it brought.
    void capturePrivacyMaskBackground(std::function<void()> finished = {});
    void setFrozenBackground(const QImage& image);
    // The magnifier's picture is being prepared.
    bool isCapturingMagnifierBackground() const { return magnifierCapture_ != 0; }

    // The 32 ms laser timer calls this; tests call it directly with a fake clock.
    void laserTick();
    bool isLaserTimerActive() const;

    void dispose();

Q_SIGNALS:
    void changed();
    void drawingEvent(pennoxa::DrawingEvent event);
    void contentLoaded();
    void toolChanged(pennoxa::DrawingTool tool);
    void colorChanged(QRgb color);
    void drawingModeChanged(bool isDrawingMode);
    void textEntryActiveChanged(bool isTextEntryActive);
    void toolbarCollapsedChanged(bool isToolbarCollapsed);

private:
    struct PendingLoad;

    friend class DrawAction;

    void notify();
    // Every change of the tool and the colour passes here, so each is announced once.
    void assignTool(DrawingTool tool);
    void assignColor(QRgb color);
    // A stroke of these points in the current colour, width and tool.
    Stroke styled(QList<DrawingPoint> points) const;
    void finishBackgroundLoad();
    void applyContent(DrawingContent content);
    void sendEvent(DrawingEvent event);
    // Undo and redo: announces the event, then moves the newest action of `from` to `to`, applied.
    void stepHistory(DrawingEvent event, std::vector<std::unique_ptr<DrawAction>>& from,
        std::vector<std::unique_ptr<DrawAction>>& to, void (DrawAction::*apply)(DrawingState&));
    void record(std::unique_ptr<DrawAction> action);
    void applyAndRecord(std::unique_ptr<DrawAction> action);
    // Privacy-rectangle changes enter the history only when the settings allow it.
    void applyBlurRegionAction(std::unique_ptr<DrawAction> action);
    void startLaserTimer();
    void captureMagnifierBackground();
    void finishMagnifierBackground(quint64 capture, const std::optional<QString>& path);
    void clearMagnifierBackground(bool announce = true);
    AnnotationScene annotationScene() const;
    qint64 now() const { return clock_(); }

    Clock clock_;
    QList<StrokePtr> strokes_;
    QList<TextElement> textElements_;
    QList<BlurRegion> blurRegions_;
    std::optional<QString> selectedBlurRegionId_;
    std::optional<QString> selectedTextElementId_;
    std::vector<std::unique_ptr<DrawAction>> undoStack_;
    std::vector<std::unique_ptr<DrawAction>> redoStack_;
    // The stroke being drawn, grown point by point; restyled when the style changes meanwhile.
    mutable std::optional<Stroke> currentStroke_;
    bool isDrawing_ = false;
    QRgb currentColor_ = initialDrawingColor;
    double currentStrokeWidth_ = mediumStrokeWidth;
    bool useSeparateStrokeWidths_ = true;
    bool clearAnnotationsOnToolbarMinimize_ = false;
    StrokeWidthTable strokeWidths_;
    DrawingTool currentTool_ = DrawingTool::cursor;
    PrivacyEffect currentPrivacyEffect_;
    OverlayFlags flags_;
    quint64 version_ = 0;
    LaserTrails laser_;
    QTimer locateTimer_;
    std::optional<QString> magnifierBackgroundImagePath_;
    QImage frozenBackground_;
    bool disposed_ = false;
    DesktopCaptureSource* captureSource_ = nullptr;
    AnnotationCompositor compositor_;
    std::function<QSizeF()> logicalDesktopSize_;
    // The number of the magnifier capture still wanted; 0 when none is.
    quint64 magnifierCapture_ = 0;
    quint64 magnifierCaptures_ = 0;
    ContentFile contentFile_;
    std::shared_ptr<PendingLoad> pendingLoad_;
};

} // namespace pennoxa

#include "models/DrawingState.h"

#include "models/DrawActions.h"
#include "models/ElementLookup.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <future>

namespace pennoxa {

namespace {

constexpr double minStrokeWidth = 2.0;
constexpr double maxStrokeWidth = 24.0;
constexpr double mediumStrokeWidth = 12.0;
constexpr double minFontSize = 16.0;
constexpr double maxFontSize = 72.0;
constexpr QRgb defaultColor = 0xFFF44336;
constexpr QPointF defaultToolbarPosition(20.0, 20.0);
constexpr int laserIntervalMs = 32;
constexpr qint64 laserLifetimeMs = 2000;
constexpr int locateDurationMs = 1500;
constexpr double smallestPrivacyRectangle = 5.0;

double clampWidth(double width)
{
    return std::clamp(width, minStrokeWidth, maxStrokeWidth);
}

double fontSizeForWidth(double width)
{
    return std::clamp(width * 4.0, minFontSize, maxFontSize);
}

// Tools whose stroke keeps every point; the others keep only the start and the latest point.
bool keepsAllPoints(DrawingTool tool)
{
    return tool == DrawingTool::freehand || tool == DrawingTool::highlighter
        || tool == DrawingTool::laserPointer;
}

} // namespace

DrawingState::DrawingState(Clock clock, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock))
    , toolStrokeWidths_ {
        { DrawingTool::freehand, mediumStrokeWidth },
        { DrawingTool::highlighter, mediumStrokeWidth },
        { DrawingTool::text, mediumStrokeWidth },
        { DrawingTool::laserPointer, mediumStrokeWidth },
        { DrawingTool::line, mediumStrokeWidth },
        { DrawingTool::rectangle, mediumStrokeWidth },
        { DrawingTool::circle, mediumStrokeWidth },
        { DrawingTool::ellipse, mediumStrokeWidth },
        { DrawingTool::arrow, mediumStrokeWidth },
        { DrawingTool::blur, mediumStrokeWidth },
    }
    , laserTimer_(this)
    , locateTimer_(this)
{
    // Named children, so tests can find them and run them without waiting.
    laserTimer_.setObjectName(QStringLiteral("laserTimer"));
    locateTimer_.setObjectName(QStringLiteral("locateTimer"));
    laserTimer_.setInterval(laserIntervalMs);
    connect(&laserTimer_, &QTimer::timeout, this, &DrawingState::laserTick);
    locateTimer_.setSingleShot(true);
    locateTimer_.setInterval(locateDurationMs);
    connect(&locateTimer_, &QTimer::timeout, this, [this] {
        isLocating_ = false;
        notify();
    });
}

DrawingState::~DrawingState()
{
    // The magnifier's file is ours alone; it must not outlive the program.
    clearMagnifierBackground(false);
}

std::optional<Stroke> DrawingState::currentStroke() const
{
    if (currentPoints_.isEmpty()) {
        return std::nullopt;
    }
    return Stroke(currentPoints_, currentColor_, currentStrokeWidth_, StrokeCap::round, currentTool_);
}

// ---- Notification and events ----

void DrawingState::notify()
{
    if (disposed_) {
        return;
    }
    if (blurRegions_.isEmpty() && currentTool_ != DrawingTool::blur && !frozenBackground_.isNull()) {
        // QImage is shared: a frame being painted holds its own reference, so dropping ours
        // releases the pixels only once that frame is done with them.
        frozenBackground_ = QImage();
    }
    ++version_;
    Q_EMIT changed();
}

void DrawingState::sendEvent(DrawingEvent event)
{
    if (disposed_) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, event] {
            if (!disposed_) {
                Q_EMIT drawingEvent(event);
            }
        },
        Qt::QueuedConnection);
}

void DrawingState::record(std::unique_ptr<DrawAction> action)
{
    undoStack_.push_back(std::move(action));
    redoStack_.clear();
}

void DrawingState::applyAndRecord(std::unique_ptr<DrawAction> action)
{
    action->redo(*this);
    record(std::move(action));
}

void DrawingState::applyBlurRegionAction(std::unique_ptr<DrawAction> action)
{
    if (blurAllowUndoRedo) {
        applyAndRecord(std::move(action));
    } else {
        action->redo(*this);
    }
}

// ---- Tools, colours and widths ----

DrawingTool DrawingState::strokeWidthTargetTool(DrawingTool tool) const
{
    switch (tool) {
    case DrawingTool::line:
    case DrawingTool::rectangle:
    case DrawingTool::circle:
    case DrawingTool::ellipse:
    case DrawingTool::arrow:
        return DrawingTool::line;
    default:
        return tool;
    }
}

double DrawingState::strokeWidthForTool(DrawingTool tool) const
{
    const DrawingTool target = strokeWidthTargetTool(tool);
    for (const auto& [key, width] : toolStrokeWidths_) {
        if (key == target) {
            return width;
        }
    }
    return mediumStrokeWidth;
}

void DrawingState::setWidthForTool(DrawingTool tool, double width)
{
    const DrawingTool target = strokeWidthTargetTool(tool);
    for (auto& entry : toolStrokeWidths_) {
        if (entry.first == target) {
            entry.second = width;
            return;
        }
    }
    toolStrokeWidths_.append({ target, width });
}

void DrawingState::setAllToolStrokeWidths(double width)
{
    for (auto& entry : toolStrokeWidths_) {
        entry.second = width;
    }
}

void DrawingState::resetStrokeWidthsToMedium()
{
    setAllToolStrokeWidths(mediumStrokeWidth);
}

void DrawingState::setTool(DrawingTool tool)
{
    if (currentTool_ == DrawingTool::text && tool != DrawingTool::text && onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    clearSelectedBlurRegion();
    clearSelectedTextElement();
    currentTool_ = tool;
    currentStrokeWidth_ = strokeWidthForTool(tool);
    if (tool == DrawingTool::cursor) {
        isDrawingMode_ = false;
        isWhiteboardMode_ = false;
    } else {
        isDrawingMode_ = true;
    }
    if (tool == DrawingTool::magnifier) {
        captureMagnifierBackground();
    } else {
        clearMagnifierBackground();
    }
    notify();
}

void DrawingState::setColor(QRgb color)
{
    currentColor_ = color;
    if (selectedTextElementId_) {
        updateTextElement(*selectedTextElementId_, std::nullopt, color);
    }
    notify();
}

void DrawingState::setStrokeWidth(double width)
{
    const double clamped = clampWidth(width);
    if (useSeparateStrokeWidths_) {
        setWidthForTool(currentTool_, clamped);
    } else {
        setAllToolStrokeWidths(clamped);
    }
    currentStrokeWidth_ = clamped;
    if (selectedTextElementId_) {
        updateTextElement(*selectedTextElementId_, std::nullopt, std::nullopt, fontSizeForWidth(clamped));
    }
    notify();
    if (onStrokeWidthChanged) {
        onStrokeWidthChanged();
    }
}

void DrawingState::setUseSeparateStrokeWidths(bool value)
{
    if (value == useSeparateStrokeWidths_) {
        return;
    }
    useSeparateStrokeWidths_ = value;
    if (value) {
        setAllToolStrokeWidths(currentStrokeWidth_);
    } else {
        const double width = strokeWidthForTool(currentTool_);
        setAllToolStrokeWidths(width);
        currentStrokeWidth_ = width;
    }
    notify();
}

void DrawingState::loadStrokeWidths(const QList<QPair<QString, double>>& widthsByToolName)
{
    for (const auto& [name, width] : widthsByToolName) {
        const auto tool = toolFromName(name);
        if (!tool) {
            continue;
        }
        for (auto& entry : toolStrokeWidths_) {
            if (entry.first == *tool) {
                entry.second = clampWidth(width);
                break;
            }
        }
    }
    currentStrokeWidth_ = strokeWidthForTool(currentTool_);
}

QList<QPair<QString, double>> DrawingState::getStrokeWidthsMap() const
{
    QList<QPair<QString, double>> result;
    result.reserve(toolStrokeWidths_.size());
    for (const auto& [tool, width] : toolStrokeWidths_) {
        result.append({ toolName(tool), width });
    }
    return result;
}

void DrawingState::setPrivacyEffect(const PrivacyEffect& effect)
{
    currentPrivacyEffect_ = effect;
    notify();
}

void DrawingState::setClearAnnotationsOnToolbarMinimize(bool value)
{
    if (value == clearAnnotationsOnToolbarMinimize_) {
        return;
    }
    clearAnnotationsOnToolbarMinimize_ = value;
    notify();
}

// ---- Strokes ----

void DrawingState::startStroke(QPointF point)
{
    if (currentTool_ == DrawingTool::eraser) {
        eraseAt(point);
        return;
    }
    isDrawing_ = true;
    currentPoints_ = { DrawingPoint { point, now() } };
    notify();
    if (currentTool_ == DrawingTool::laserPointer) {
        startLaserTimer();
    }
}

void DrawingState::addPointToStroke(QPointF point)
{
    if (currentTool_ == DrawingTool::eraser) {
        eraseAt(point);
        return;
    }
    if (!isDrawing_) {
        return;
    }
    if (!keepsAllPoints(currentTool_) && currentPoints_.size() > 1) {
        currentPoints_.removeLast();
    }
    currentPoints_.append(DrawingPoint { point, now() });
    notify();
}

void DrawingState::endStroke()
{
    if (!isDrawing_ || currentPoints_.isEmpty()) {
        return;
    }
    // The stroke leaves the in-progress state before anyone is told about the result, so a
    // listener never sees it both committed and still being drawn.
    const QList<DrawingPoint> points = std::exchange(currentPoints_, {});
    isDrawing_ = false;

    if (currentTool_ != DrawingTool::blur) {
        auto stroke = std::make_shared<const Stroke>(
            points, currentColor_, currentStrokeWidth_, StrokeCap::round, currentTool_);
        if (currentTool_ == DrawingTool::laserPointer) {
            laserStrokes_.append(std::move(stroke));
            startLaserTimer();
            notify();
        } else {
            applyAndRecord(std::make_unique<AddStrokeAction>(std::move(stroke)));
        }
        return;
    }

    if (points.size() >= 2) {
        const QRectF rect = QRectF(points.front().position, points.back().position).normalized();
        if (rect.width() > smallestPrivacyRectangle && rect.height() > smallestPrivacyRectangle) {
            BlurRegion region;
            region.id = QString::number(now());
            region = region.copyWith(rect, currentPrivacyEffect_);
            addBlurRegion(region);
            return;
        }
    }
    // A rectangle too small to keep: the preview still has to disappear.
    notify();
}

// ---- Laser ----

void DrawingState::startLaserTimer()
{
    if (!laserTimer_.isActive() && !disposed_) {
        laserTimer_.start();
    }
}

bool DrawingState::isLaserTimerActive() const
{
    return laserTimer_.isActive();
}

void DrawingState::laserTick()
{
    const bool drawingLaser = isDrawing_ && currentTool_ == DrawingTool::laserPointer;
    if (laserStrokes_.isEmpty() && !drawingLaser) {
        laserTimer_.stop();
        return;
    }
    const qint64 time = now();
    laserStrokes_.removeIf([time](const StrokePtr& stroke) {
        return time - stroke->points().back().timestamp > laserLifetimeMs;
    });
    notify();
}

// ---- Modes ----

void DrawingState::toggleDrawingMode()
{
    isDrawingMode_ = !isDrawingMode_;
    notify();
}

void DrawingState::setDrawingMode(bool value)
{
    isDrawingMode_ = value;
    notify();
}

void DrawingState::toggleWhiteboardMode(bool keepTool)
{
    if (currentTool_ == DrawingTool::text && onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    if (currentTool_ != DrawingTool::cursor || keepTool) {
        isWhiteboardMode_ = !isWhiteboardMode_;
    } else {
        setTool(DrawingTool::freehand);
        isWhiteboardMode_ = true;
    }
    notify();
}

void DrawingState::toggleToolbarCollapse()
{
    isToolbarCollapsed_ = !isToolbarCollapsed_;
    if (isToolbarCollapsed_) {
        if (clearAnnotationsOnToolbarMinimize_) {
            sendEvent(DrawingEvent::clear);
            strokes_.clear();
            textElements_.clear();
            laserStrokes_.clear();
            undoStack_.clear();
            redoStack_.clear();
        }
        if (blurClearOnMinimize) {
            blurRegions_.clear();
        }
        selectedBlurRegionId_.reset();
        selectedTextElementId_.reset();
        wasWhiteboardBeforeCollapse_ = isWhiteboardMode_;
        areDrawingsVisible_ = false;
        currentTool_ = DrawingTool::cursor;
        isDrawingMode_ = false;
        isWhiteboardMode_ = false;
    } else {
        areDrawingsVisible_ = true;
        if (wasWhiteboardBeforeCollapse_) {
            isWhiteboardMode_ = true;
            if (currentTool_ == DrawingTool::cursor) {
                currentTool_ = DrawingTool::freehand;
                isDrawingMode_ = true;
            }
        }
    }
    notify();
}

void DrawingState::triggerLocateToolbar(QPointF position)
{
    toolbarPosition_ = position;
    if (isToolbarCollapsed_) {
        isToolbarCollapsed_ = false;
        areDrawingsVisible_ = true;
    }
    isLocating_ = true;
    notify();
    // A new request while the highlight shows keeps it for the full time from now.
    locateTimer_.start();
}

void DrawingState::setToolbarPosition(QPointF position)
{
    toolbarPosition_ = position;
    notify();
}

void DrawingState::setDraggingToolbar(bool value)
{
    isDraggingToolbar_ = value;
    notify();
}

void DrawingState::setTextEntryActive(bool value)
{
    if (value == isTextEntryActive_) {
        return;
    }
    isTextEntryActive_ = value;
    notify();
}

void DrawingState::setModifierClickThroughActive(bool value)
{
    if (value == isModifierClickThroughActive_) {
        return;
    }
    isModifierClickThroughActive_ = value;
    notify();
}

void DrawingState::resetToDefaults()
{
    currentColor_ = defaultColor;
    useSeparateStrokeWidths_ = true;
    clearAnnotationsOnToolbarMinimize_ = false;
    resetStrokeWidthsToMedium();
    currentTool_ = DrawingTool::cursor;
    currentStrokeWidth_ = strokeWidthForTool(DrawingTool::cursor);
    isToolbarCollapsed_ = false;
    areDrawingsVisible_ = true;
    isDrawingMode_ = false;
    isWhiteboardMode_ = false;
    wasWhiteboardBeforeCollapse_ = false;
    isLocating_ = false;
    toolbarPosition_ = defaultToolbarPosition;
    notify();
}

// ---- History ----

void DrawingState::undo()
{
    if (onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    sendEvent(DrawingEvent::undo);
    if (undoStack_.empty()) {
        return;
    }
    std::unique_ptr<DrawAction> action = std::move(undoStack_.back());
    undoStack_.pop_back();
    action->undo(*this);
    redoStack_.push_back(std::move(action));
}

void DrawingState::redo()
{
    if (onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    sendEvent(DrawingEvent::redo);
    if (redoStack_.empty()) {
        return;
    }
    std::unique_ptr<DrawAction> action = std::move(redoStack_.back());
    redoStack_.pop_back();
    action->redo(*this);
    undoStack_.push_back(std::move(action));
}

void DrawingState::clearAll()
{
    if (onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    sendEvent(DrawingEvent::clear);
    laserStrokes_.clear();
    if (strokes_.isEmpty() && textElements_.isEmpty() && blurRegions_.isEmpty()) {
        notify();
        return;
    }
    applyAndRecord(std::make_unique<ClearAllAction>(
        strokes_, textElements_, blurAllowClearAll ? blurRegions_ : QList<BlurRegion>(), blurAllowClearAll));
}

void DrawingState::eraseAt(QPointF point)
{
    for (qsizetype i = strokes_.size() - 1; i >= 0; --i) {
        const Stroke& stroke = *strokes_[i];
        // Most strokes lie far from the eraser: rule them out before the exact test.
        if (!stroke.mayHit(point)) {
            continue;
        }
        if (stroke.hitTest(point)) {
            applyAndRecord(std::make_unique<RemoveStrokeAction>(strokes_[i], i));
            return;
        }
    }
    for (qsizetype i = textElements_.size() - 1; i >= 0; --i) {
        if (textElements_[i].hitTest(point)) {
            applyAndRecord(std::make_unique<RemoveTextAction>(textElements_[i], i));
            return;
        }
    }
    if (!blurAllowEraser) {
        return;
    }
    for (qsizetype i = blurRegions_.size() - 1; i >= 0; --i) {
        if (blurRegions_[i].contains(point)) {
            applyBlurRegionAction(std::make_unique<RemoveBlurRegionAction>(blurRegions_[i], i));
            return;
        }
    }
}

// ---- Texts ----

void DrawingState::addTextElement(const QString& text, QPointF position)
{
    if (text.trimmed().isEmpty()) {
        return;
    }
    const qint64 time = now();
    TextElement element;
    element.id = QString::number(time);
    element.text = text;
    element.position = position;
    element.color = currentColor_;
    element.fontSize = fontSizeForWidth(currentStrokeWidth_);
    element.timestamp = time;
    applyAndRecord(std::make_unique<AddTextAction>(std::move(element)));
}

void DrawingState::updateTextElement(const QString& id, std::optional<QPointF> newPosition,
    std::optional<QRgb> newColor, std::optional<double> newFontSize, std::optional<QString> newText)
{
    const qsizetype index = indexOfId(textElements_, id);
    if (index < 0) {
        return;
    }
    const TextElement& current = textElements_[index];
    TextElement after = current.copyWith(std::move(newText), newPosition, newColor, newFontSize);
    // Selecting a text hands it its own colour and size again: no step for the history, and the
    // redo stack stays.
    if (after.text == current.text && after.position == current.position && after.color == current.color
        && after.fontSize == current.fontSize) {
        return;
    }
    applyAndRecord(std::make_unique<ModifyTextAction>(id, current.copyWith(), std::move(after)));
}

void DrawingState::updateTextElementLive(const QString& id, QPointF position)
{
    const qsizetype index = indexOfId(textElements_, id);
    if (index < 0) {
        return;
    }
    textElements_[index] = textElements_[index].copyWith(std::nullopt, position);
    notify();
}

void DrawingState::commitTextElementUpdate(const QString& id, const TextElement& before)
{
    const qsizetype index = indexOfId(textElements_, id);
    if (index < 0) {
        return;
    }
    record(std::make_unique<ModifyTextAction>(id, before, textElements_[index].copyWith()));
}

void DrawingState::setSelectedTextElement(const std::optional<QString>& id)
{
    selectedTextElementId_ = id;
    notify();
}

void DrawingState::clearSelectedTextElement()
{
    selectedTextElementId_.reset();
    notify();
}

// ---- Privacy rectangles ----

void DrawingState::addBlurRegion(const BlurRegion& region)
{
    applyBlurRegionAction(std::make_unique<AddBlurRegionAction>(region));
}

void DrawingState::removeBlurRegion(const QString& id)
{
    const qsizetype index = indexOfId(blurRegions_, id);
    if (index < 0) {
        return;
    }
    applyBlurRegionAction(std::make_unique<RemoveBlurRegionAction>(blurRegions_[index], index));
}

void DrawingState::updateBlurRegionLive(const QString& id, const QRectF& rect)
{
    const qsizetype index = indexOfId(blurRegions_, id);
    if (index < 0) {
        return;
    }
    blurRegions_[index] = blurRegions_[index].copyWith(rect);
    notify();
}

void DrawingState::commitBlurRegionUpdate(const QString& id, const BlurRegion& before)
{
    const qsizetype index = indexOfId(blurRegions_, id);
    if (index < 0 || !blurAllowUndoRedo) {
        return;
    }
    record(std::make_unique<ModifyBlurRegionAction>(id, before, blurRegions_[index].copyWith()));
}

void DrawingState::setSelectedBlurRegion(const std::optional<QString>& id)
{
    selectedBlurRegionId_ = id;
    notify();
}

void DrawingState::clearSelectedBlurRegion()
{
    selectedBlurRegionId_.reset();
    notify();
}

// ---- Content file ----

QString DrawingState::contentFilePath()
{
    return ContentFile::path();
}

// A read of the content file on a worker; gone when the state is.
struct DrawingState::PendingLoad {
    DrawingState* owner;
    std::future<ContentFile::Reading> reading;
    DrawingContent before; // the drawing when the read began
};

void DrawingState::saveContent()
{
    // A load still on its way is taken in first, so a quick quit never writes over the drawing.
    if (pendingLoad_) {
        finishBackgroundLoad();
    }
    contentFile_.save({ strokes_, textElements_, blurRegions_, isWhiteboardMode_ });
}

void DrawingState::loadContent()
{
    if (pendingLoad_) {
        finishBackgroundLoad();
    }
    if (auto content = contentFile_.load(now())) {
        applyContent(std::move(*content));
    }
}

void DrawingState::loadContentInBackground()
{
    if (pendingLoad_) {
        return;
    }
    auto task = std::make_shared<std::packaged_task<ContentFile::Reading()>>(
        [path = ContentFile::path(), nowMs = now()] { return ContentFile::read(path, nowMs); });
    pendingLoad_ = std::make_shared<PendingLoad>(
        PendingLoad { this, task->get_future(), { strokes_, textElements_, blurRegions_, false } });
    std::weak_ptr<PendingLoad> pending = pendingLoad_;
    QThreadPool::globalInstance()->start([task, pending] {
        (*task)();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [pending] {
                if (const auto alive = pending.lock()) {
                    alive->owner->finishBackgroundLoad();
                }
            },
            Qt::QueuedConnection);
    });
}

void DrawingState::finishBackgroundLoad()
{
    if (!pendingLoad_) {
        return;
    }
    if (auto content = contentFile_.accept(pendingLoad_->reading.get())) {
        applyContent(std::move(*content));
    }
    pendingLoad_.reset();
    Q_EMIT contentLoaded();
}

namespace {

// The elements of now that were not in before, in their order.
template <typename T, typename Same>
QList<T> addedSince(const QList<T>& before, const QList<T>& now, Same same)
{
    QList<T> added;
    for (const T& element : now) {
        if (std::none_of(before.begin(), before.end(), [&](const T& old) { return same(old, element); })) {
            added.append(element);
        }
    }
    return added;
}

} // namespace

// Replaces the drawing, unless it changed while a background read was on its way.
void DrawingState::applyContent(DrawingContent content)
{
    const DrawingContent* before = pendingLoad_ ? &pendingLoad_->before : nullptr;
    const bool untouched = before == nullptr
        || (strokes_.constData() == before->strokes.constData()
            && textElements_.constData() == before->textElements.constData()
            && blurRegions_.constData() == before->blurRegions.constData());
    if (untouched) {
        strokes_ = std::move(content.strokes);
        textElements_ = std::move(content.textElements);
        blurRegions_ = std::move(content.blurRegions);
        undoStack_.clear();
        redoStack_.clear();
    } else {
        // Made while the file was still being read: kept above the loaded drawing, with the history
        // that made it.
        strokes_ = content.strokes
            + addedSince(
                before->strokes, strokes_, [](const StrokePtr& a, const StrokePtr& b) { return a == b; });
        textElements_ = content.textElements
            + addedSince(before->textElements, textElements_,
                [](const TextElement& a, const TextElement& b) { return a.id == b.id; });
        blurRegions_ = content.blurRegions
            + addedSince(before->blurRegions, blurRegions_,
                [](const BlurRegion& a, const BlurRegion& b) { return a.id == b.id; });
    }
    if (content.whiteboardMode) {
        isWhiteboardMode_ = true;
    }
    notify();
}

// ---- Lifecycle ----

void DrawingState::dispose()
{
    if (disposed_) {
        return;
    }
    frozenBackground_ = QImage();
    clearMagnifierBackground(false);
    laserTimer_.stop();
    locateTimer_.stop();
    disposed_ = true;
    disconnect(this, nullptr, nullptr, nullptr);
}

} // namespace pennoxa

#include "models/DrawingState.h"

#include "models/DrawActions.h"
#include "models/ElementLookup.h"
#include "models/ToolTraits.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QFile>
#include <QThreadPool>

#include <algorithm>
#include <future>
#include <utility>

namespace pennoxa {

namespace {

constexpr int locateDurationMs = 1500;
constexpr double smallestPrivacyRectangle = 5.0;

} // namespace

DrawingState::DrawingState(Clock clock, QObject* parent)
    : QObject(parent)
    , clock_(std::move(clock))
    , flags_(defaultToolbarPosition, this)
    , laser_(this)
    , locateTimer_(this)
{
    connect(&flags_, &OverlayFlags::drawingModeChanged, this, &DrawingState::drawingModeChanged);
    connect(&flags_, &OverlayFlags::textEntryActiveChanged, this, &DrawingState::textEntryActiveChanged);
    connect(&flags_, &OverlayFlags::toolbarCollapsedChanged, this, &DrawingState::toolbarCollapsedChanged);
    // Named children, so tests can find them and run them without waiting.
    locateTimer_.setObjectName(QStringLiteral("locateTimer"));
    connect(&laser_.timer(), &QTimer::timeout, this, &DrawingState::laserTick);
    locateTimer_.setSingleShot(true);
    locateTimer_.setInterval(locateDurationMs);
    connect(&locateTimer_, &QTimer::timeout, this, [this] {
        flags_.setLocating(false);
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
    // The colour or width may change while a stroke is drawn; it always shows the current ones (a
    // change of tool ends the stroke first).
    if (currentStroke_
        && (currentStroke_->color() != currentColor_ || currentStroke_->strokeWidth() != currentStrokeWidth_
            || currentStroke_->tool() != currentTool_)) {
        currentStroke_ = styled(currentStroke_->points());
    }
    return currentStroke_;
}

Stroke DrawingState::styled(QList<DrawingPoint> points) const
{
    return Stroke(std::move(points), currentColor_, currentStrokeWidth_, StrokeCap::round, currentTool_);
}

// ---- Notification and events ----

void DrawingState::notify()
{
    if (disposed_) {
        return;
    }
    if (blurRegions_.isEmpty() && !traitsOf(currentTool_).makesPrivacyRectangle
        && !frozenBackground_.isNull()) {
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

double DrawingState::strokeWidthForTool(DrawingTool tool) const
{
    return strokeWidths_.widthFor(tool);
}

void DrawingState::setTool(DrawingTool tool)
{
    if (currentTool_ == DrawingTool::text && tool != DrawingTool::text && onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    clearSelectedBlurRegion();
    clearSelectedTextElement();
    assignTool(tool);
    currentStrokeWidth_ = strokeWidthForTool(tool);
    if (traitsOf(tool).isPassThrough) {
        flags_.setDrawingMode(false);
        flags_.setWhiteboardMode(false);
    } else {
        flags_.setDrawingMode(true);
    }
    if (tool == DrawingTool::magnifier) {
        captureMagnifierBackground();
    } else {
        clearMagnifierBackground();
    }
    notify();
}

void DrawingState::assignTool(DrawingTool tool)
{
    if (tool == currentTool_) {
        return;
    }
    // A stroke keeps the tool it was started with: it ends as that tool's stroke (a laser trail
    // still fades, a pen line stays a pen line) before the next tool takes over.
    endStroke();
    currentTool_ = tool;
    Q_EMIT toolChanged(tool);
}

void DrawingState::assignColor(QRgb color)
{
    if (std::exchange(currentColor_, color) != color) {
        Q_EMIT colorChanged(color);
    }
}

void DrawingState::setColor(QRgb color)
{
    assignColor(color);
    if (selectedTextElementId_) {
        updateTextElement(*selectedTextElementId_, std::nullopt, color);
    }
    notify();
}

void DrawingState::setStrokeWidth(double width)
{
    const double clamped = clampStrokeWidth(width);
    if (useSeparateStrokeWidths_) {
        strokeWidths_.setWidthFor(currentTool_, clamped);
    } else {
        strokeWidths_.setAll(clamped);
    }
    currentStrokeWidth_ = clamped;
    if (selectedTextElementId_) {
        updateTextElement(*selectedTextElementId_, std::nullopt, std::nullopt, textElementFontSize(clamped));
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
        strokeWidths_.setAll(currentStrokeWidth_);
    } else {
        const double width = strokeWidthForTool(currentTool_);
        strokeWidths_.setAll(width);
        currentStrokeWidth_ = width;
    }
    notify();
}

void DrawingState::loadStrokeWidths(const QList<QPair<QString, double>>& widthsByToolName)
{
    strokeWidths_.load(widthsByToolName);
    currentStrokeWidth_ = strokeWidthForTool(currentTool_);
}

QList<QPair<QString, double>> DrawingState::getStrokeWidthsMap() const
{
    return strokeWidths_.toMap();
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
    currentStroke_ = styled({ DrawingPoint { point, now() } });
    notify();
    if (traitsOf(currentTool_).fades) {
        startLaserTimer();
    }
}

void DrawingState::addPointToStroke(QPointF point)
{
    if (currentTool_ == DrawingTool::eraser) {
        eraseAt(point);
        return;
    }
    if (!isDrawing_ || !currentStroke_) {
        return;
    }
    const DrawingPoint next { point, now() };
    if (!traitsOf(currentTool_).keepsAllPoints && currentStroke_->points().size() > 1) {
        // A shape keeps its first point and the latest one.
        currentStroke_ = styled({ currentStroke_->points().front(), next });
    } else {
        currentStroke_ = currentStroke_->withPointAdded(next);
    }
    notify();
}

void DrawingState::endStroke()
{
    if (!isDrawing_ || !currentStroke_) {
        return;
    }
    // The stroke leaves the in-progress state before anyone is told about the result, so a
    // listener never sees it both committed and still being drawn.
    const QList<DrawingPoint> points = currentStroke_->points();
    currentStroke_.reset();
    isDrawing_ = false;

    if (!traitsOf(currentTool_).makesPrivacyRectangle) {
        auto stroke = std::make_shared<const Stroke>(
            points, currentColor_, currentStrokeWidth_, StrokeCap::round, currentTool_);
        if (traitsOf(currentTool_).fades) {
            laser_.add(std::move(stroke));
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
    if (!disposed_) {
        laser_.startTimer();
    }
}

bool DrawingState::isLaserTimerActive() const
{
    return laser_.isTimerActive();
}

void DrawingState::laserTick()
{
    if (laser_.expire(now(), isDrawing_ && traitsOf(currentTool_).fades)) {
        notify();
    }
}

// ---- Modes ----

void DrawingState::toggleDrawingMode()
{
    flags_.setDrawingMode(!flags_.isDrawingMode());
    notify();
}

void DrawingState::setDrawingMode(bool value)
{
    flags_.setDrawingMode(value);
    notify();
}

void DrawingState::toggleWhiteboardMode(bool keepTool)
{
    if (currentTool_ == DrawingTool::text && onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    if (!traitsOf(currentTool_).isPassThrough || keepTool) {
        flags_.setWhiteboardMode(!flags_.isWhiteboardMode());
    } else {
        setTool(DrawingTool::freehand);
        flags_.setWhiteboardMode(true);
    }
    notify();
}

void DrawingState::toggleToolbarCollapse()
{
    if (!flags_.isToolbarCollapsed()) {
        // Committed first, so a clear on collapse takes it too.
        endStroke();
        if (clearAnnotationsOnToolbarMinimize_) {
            sendEvent(DrawingEvent::clear);
            strokes_.clear();
            textElements_.clear();
            laser_.clear();
            undoStack_.clear();
            redoStack_.clear();
        }
        if (blurClearOnMinimize) {
            blurRegions_.clear();
        }
        selectedBlurRegionId_.reset();
        selectedTextElementId_.reset();
        flags_.collapseToolbar();
        assignTool(DrawingTool::cursor);
    } else if (flags_.expandToolbar() && traitsOf(currentTool_).isPassThrough) {
        // The whiteboard came back, and it is drawn on.
        assignTool(DrawingTool::freehand);
        flags_.setDrawingMode(true);
    }
    notify();
}

void DrawingState::triggerLocateToolbar(QPointF position)
{
    flags_.setToolbarPosition(position);
    flags_.showToolbar();
    flags_.setLocating(true);
    notify();
    // A new request while the highlight shows keeps it for the full time from now.
    locateTimer_.start();
}

void DrawingState::setToolbarPosition(QPointF position)
{
    flags_.setToolbarPosition(position);
    notify();
}

void DrawingState::setDraggingToolbar(bool value)
{
    flags_.setDraggingToolbar(value);
    notify();
}

void DrawingState::setTextEntryActive(bool value)
{
    if (value == flags_.isTextEntryActive()) {
        return;
    }
    flags_.setTextEntryActive(value);
    notify();
}

void DrawingState::setModifierClickThroughActive(bool value)
{
    if (value == flags_.isModifierClickThroughActive()) {
        return;
    }
    flags_.setModifierClickThroughActive(value);
    notify();
}

void DrawingState::resetToDefaults()
{
    // A stroke in progress ends first, in the colour and width it was drawn with.
    endStroke();
    assignColor(initialDrawingColor);
    useSeparateStrokeWidths_ = true;
    clearAnnotationsOnToolbarMinimize_ = false;
    strokeWidths_.setAll(mediumStrokeWidth);
    assignTool(DrawingTool::cursor);
    currentStrokeWidth_ = strokeWidthForTool(DrawingTool::cursor);
    flags_.reset(defaultToolbarPosition);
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
    contentFile_.save({ strokes_, textElements_, blurRegions_, flags_.isWhiteboardMode() });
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
        flags_.setWhiteboardMode(true);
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
    laser_.stopTimer();
    locateTimer_.stop();
    disposed_ = true;
    disconnect(this, nullptr, nullptr, nullptr);
}

} // namespace pennoxa

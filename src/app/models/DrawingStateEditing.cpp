// The edit history of DrawingState, and the editing of its elements: undo, redo, clearing and
// erasing, and adding, changing and selecting texts and privacy rectangles.
#include "models/DrawActions.h"
#include "models/DrawingState.h"
#include "models/ElementLookup.h"
#include "models/StrokeWidthTable.h"

namespace pennoxa {

// ---- History ----

void DrawingState::undo()
{
    // Pops the newest action from undoStack_, runs its undo on this state and pushes it onto
    // redoStack_. redo below does the same in the other direction.
    stepHistory(DrawingEvent::undo, undoStack_, redoStack_, &DrawAction::undo);
}

void DrawingState::redo()
{
    stepHistory(DrawingEvent::redo, redoStack_, undoStack_, &DrawAction::redo);
}

// Shared by undo and redo. The hook and the event go out even when the stack is empty, so
// listeners hear every request; only a non-empty stack changes the history. apply is a member
// pointer that selects DrawAction::undo or DrawAction::redo.
void DrawingState::stepHistory(DrawingEvent event, std::vector<std::unique_ptr<DrawAction>>& from,
    std::vector<std::unique_ptr<DrawAction>>& to, void (DrawAction::*apply)(DrawingState&))
{
    if (onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    sendEvent(event);
    if (from.empty()) {
        return;
    }
    // The action leaves `from` before it is applied and joins `to` afterwards, so it sits on
    // exactly one stack and can later be stepped back the other way.
    std::unique_ptr<DrawAction> action = std::move(from.back());
    from.pop_back();
    (action.get()->*apply)(*this);
    to.push_back(std::move(action));
}

void DrawingState::clearAll()
{
    if (onBeforeUndoRedo) {
        onBeforeUndoRedo();
    }
    sendEvent(DrawingEvent::clear);
    // Laser trails are not part of the history and are dropped by every clear.
    laser_.clear();
    // With nothing to clear, no step is recorded and the history is unchanged. notify still runs,
    // because the laser trails may just have been emptied.
    if (strokes_.isEmpty() && textElements_.isEmpty() && blurRegions_.isEmpty()) {
        notify();
        return;
    }
    // Privacy rectangles join the clear only when blurAllowClearAll is set; otherwise the action
    // gets an empty list together with the flag.
    applyAndRecord(std::make_unique<ClearAllAction>(
        strokes_, textElements_, blurAllowClearAll ? blurRegions_ : QList<BlurRegion>(), blurAllowClearAll));
}

void DrawingState::eraseAt(QPointF point)
{
    // Each list is searched back to front, so the most recently added element under the point goes
    // first. One call removes at most one element: strokes are tried before texts, and texts
    // before privacy rectangles.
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
    // Privacy rectangles are erased only when blurAllowEraser is set, and they go through
    // applyBlurRegionAction instead of applyAndRecord.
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
    // Text that is empty or only whitespace adds nothing.
    if (text.trimmed().isEmpty()) {
        return;
    }
    const qint64 time = now();
    TextElement element;
    // The clock value, written as a decimal string, serves as the id and is also stored as the
    // timestamp.
    element.id = QString::number(time);
    element.text = text;
    element.position = position;
    element.color = currentColor_;
    // The font size is derived from the current stroke width.
    element.fontSize = textElementFontSize(currentStrokeWidth_);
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
    // Only text, position, colour and font size are compared below; the id and timestamp play no
    // part.
    TextElement after = current.copyWith(std::move(newText), newPosition, newColor, newFontSize);
    // Selecting a text hands it its own colour and size again: no step for the history, and the
    // redo stack stays.
    if (after.text == current.text && after.position == current.position && after.color == current.color
        && after.fontSize == current.fontSize) {
        return;
    }
    applyAndRecord(std::make_unique<ModifyTextAction>(id, current.copyWith(), std::move(after)));
}

// Moves a text while it is being dragged, without a history step. commitTextElementUpdate must
// follow with the value from before the drag, so the whole drag becomes one ModifyTextAction.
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
    // Uses record, not applyAndRecord, because the live updates have already changed the list;
    // only the step from `before` to the current value is stored.
    record(std::make_unique<ModifyTextAction>(id, before, textElements_[index].copyWith()));
}

void DrawingState::setSelectedTextElement(const std::optional<QString>& id)
{
    // Selection is not a history step; the id is stored as given, even when no text has it.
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
    // Rectangles are added and removed through applyBlurRegionAction, the same path the eraser
    // uses.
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

// Works like updateTextElementLive: the rectangle changes during the drag, and
// commitBlurRegionUpdate records the step afterwards.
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
    // When blurAllowUndoRedo is off, a finished move or resize keeps its result but leaves no step
    // in the history.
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

} // namespace pennoxa

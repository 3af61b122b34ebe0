/*
 * Implements undoable edits to DrawingState. Each action keeps the element values it needs and, on
 * undo or redo, edits the state's lists and selections through DrawAction's static accessors, then
 * calls notify. Strokes are shared pointers matched by identity, while texts and privacy
 * rectangles are matched by id. Remove actions record the old index for reinsertion, Modify
 * actions swap between stored before and after values, and ClearAll keeps copies of the lists.
 */
#include "models/DrawActions.h"

#include "models/DrawingState.h"
#include "models/ElementLookup.h"

namespace pennoxa {

namespace {

template <typename T> void insertOrAppend(QList<T>& list, qsizetype index, const T& value)
{
    // An index past the end, for example 5 on a 3-element list, appends instead, so a list that
    // shrank since still takes the element back.
    if (index >= 0 && index <= list.size()) {
        list.insert(index, value);
    } else {
        list.append(value);
    }
}

// Replaces the element with that id by a copy of the given one; false when there is none.
template <typename T> bool replaceById(QList<T>& list, const QString& id, const T& element)
{
    const qsizetype index = indexOfId(list, id);
    if (index < 0) {
        return false;
    }
    list[index] = element.copyWith();
    return true;
}

// Removes the element with that id, and the selection when it was on it.
template <typename T>
void removeSelectable(QList<T>& list, std::optional<QString>& selectedId, const QString& id)
{
    // Every element with that id is removed, not only the first.
    list.removeIf([&id](const T& element) { return element.id == id; });
    // An empty selection compares unequal to any id, so it is left empty.
    if (selectedId == id) {
        selectedId.reset();
    }
}

} // namespace

QList<StrokePtr>& DrawAction::strokes(DrawingState& state)
{
    return state.strokes_;
}

QList<TextElement>& DrawAction::textElements(DrawingState& state)
{
    return state.textElements_;
}

QList<BlurRegion>& DrawAction::blurRegions(DrawingState& state)
{
    return state.blurRegions_;
}

std::optional<QString>& DrawAction::selectedTextElementId(DrawingState& state)
{
    return state.selectedTextElementId_;
}

std::optional<QString>& DrawAction::selectedBlurRegionId(DrawingState& state)
{
    return state.selectedBlurRegionId_;
}

void DrawAction::notify(DrawingState& state)
{
    state.notify();
}

AddStrokeAction::AddStrokeAction(StrokePtr stroke)
    : stroke_(std::move(stroke))
{
}

void AddStrokeAction::redo(DrawingState& state)
{
    strokes(state).append(stroke_);
    notify(state);
}

void AddStrokeAction::undo(DrawingState& state)
{
    // removeOne drops the first entry holding this same pointer; an equal but separate stroke
    // would stay.
    strokes(state).removeOne(stroke_); // by identity
    notify(state);
}

RemoveStrokeAction::RemoveStrokeAction(StrokePtr stroke, qsizetype index)
    : stroke_(std::move(stroke))
    , index_(index)
{
}

void RemoveStrokeAction::redo(DrawingState& state)
{
    strokes(state).removeOne(stroke_); // by identity
    notify(state);
}

void RemoveStrokeAction::undo(DrawingState& state)
{
    insertOrAppend(strokes(state), index_, stroke_);
    notify(state);
}

AddTextAction::AddTextAction(TextElement element)
    : element_(std::move(element))
{
}

void AddTextAction::redo(DrawingState& state)
{
    textElements(state).append(element_);
    notify(state);
}

void AddTextAction::undo(DrawingState& state)
{
    // Every text element with this id is removed.
    textElements(state).removeIf([this](const TextElement& e) { return e.id == element_.id; });
    notify(state);
}

AddBlurRegionAction::AddBlurRegionAction(BlurRegion region)
    : region_(std::move(region))
{
}

void AddBlurRegionAction::redo(DrawingState& state)
{
    blurRegions(state).append(region_.copyWith());
    notify(state);
}

void AddBlurRegionAction::undo(DrawingState& state)
{
    // The selection is also cleared when it was on the removed rectangle.
    removeSelectable(blurRegions(state), selectedBlurRegionId(state), region_.id);
    notify(state);
}

template <typename Element>
RemoveElementAction<Element>::RemoveElementAction(Element element, qsizetype index)
    : element_(std::move(element))
    , index_(index)
{
}

template <typename Element> void RemoveElementAction<Element>::redo(DrawingState& state)
{
    removeSelectable(listOf(state, element_), selectionOf(state, element_), element_.id);
    notify(state);
}

template <typename Element> void RemoveElementAction<Element>::undo(DrawingState& state)
{
    // Reinsertion puts the element back in the list but does not restore the selection.
    insertOrAppend(listOf(state, element_), index_, element_);
    notify(state);
}

// The member templates are defined only in this file, so these two instantiations are the only
// element types that link.
template class RemoveElementAction<TextElement>;
template class RemoveElementAction<BlurRegion>;

template <typename Element>
ModifyElementAction<Element>::ModifyElementAction(QString id, Element before, Element after)
    : id_(std::move(id))
    , before_(std::move(before))
    , after_(std::move(after))
{
}

template <typename Element>
void ModifyElementAction<Element>::replaceWith(DrawingState& state, const Element& element) const
{
    // A missing id makes the step a no-op without any notification.
    if (replaceById(listOf(state, element), id_, element)) {
        notify(state);
    }
}

template <typename Element> void ModifyElementAction<Element>::redo(DrawingState& state)
{
    replaceWith(state, after_);
}

template <typename Element> void ModifyElementAction<Element>::undo(DrawingState& state)
{
    replaceWith(state, before_);
}

template class ModifyElementAction<TextElement>;
template class ModifyElementAction<BlurRegion>;

ClearAllAction::ClearAllAction(
    QList<StrokePtr> strokes, QList<TextElement> texts, QList<BlurRegion> regions, bool includesBlurRegions)
    : strokes_(std::move(strokes))
    , texts_(std::move(texts))
    , regions_(std::move(regions))
    , includesBlurRegions_(includesBlurRegions)
{
}

void ClearAllAction::redo(DrawingState& state)
{
    // Redo clears the state's current lists whatever they hold; the stored lists are used only by
    // undo.
    strokes(state).clear();
    textElements(state).clear();
    if (includesBlurRegions_) {
        blurRegions(state).clear();
        selectedBlurRegionId(state).reset();
    }
    notify(state);
}

void ClearAllAction::undo(DrawingState& state)
{
    // Undo appends after whatever the lists hold now, so elements added since the clear stay
    // before the restored ones.
    strokes(state).append(strokes_);
    textElements(state).append(texts_);
    if (includesBlurRegions_) {
        for (const auto& region : regions_) {
            blurRegions(state).append(region.copyWith());
        }
    }
    notify(state);
}

} // namespace pennoxa

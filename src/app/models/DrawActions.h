#pragma once

#include "models/BlurRegion.h"
#include "models/Stroke.h"
#include "models/TextElement.h"

#include <QList>
#include <QString>

#include <optional>

namespace pennoxa {

class DrawingState;

// One lasting change to the annotations that can revert itself and apply itself again. Actions
// hold whole element values, never bare indices, so they stay valid however the lists change.
class DrawAction {
public:
    virtual ~DrawAction() = default;

    virtual void undo(DrawingState& state) = 0;
    virtual void redo(DrawingState& state) = 0;

protected:
    static QList<StrokePtr>& strokes(DrawingState& state);
    static QList<TextElement>& textElements(DrawingState& state);
    static QList<BlurRegion>& blurRegions(DrawingState& state);
    // The list that holds elements of the given one's kind.
    static QList<TextElement>& listOf(DrawingState& state, const TextElement&) { return textElements(state); }
    static QList<BlurRegion>& listOf(DrawingState& state, const BlurRegion&) { return blurRegions(state); }
    static std::optional<QString>& selectedTextElementId(DrawingState& state);
    static std::optional<QString>& selectedBlurRegionId(DrawingState& state);
    // The selection among elements of the given one's kind.
    static std::optional<QString>& selectionOf(DrawingState& state, const TextElement&)
    {
        return selectedTextElementId(state);
    }
    static std::optional<QString>& selectionOf(DrawingState& state, const BlurRegion&)
    {
        return selectedBlurRegionId(state);
    }
    static void notify(DrawingState& state);
};

class AddStrokeAction : public DrawAction {
public:
    explicit AddStrokeAction(StrokePtr stroke);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    StrokePtr stroke_;
};

class RemoveStrokeAction : public DrawAction {
public:
    RemoveStrokeAction(StrokePtr stroke, qsizetype index);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    StrokePtr stroke_;
    qsizetype index_;
};

class AddTextAction : public DrawAction {
public:
    explicit AddTextAction(TextElement element);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    TextElement element_;
};

class AddBlurRegionAction : public DrawAction {
public:
    explicit AddBlurRegionAction(BlurRegion region);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    BlurRegion region_;
};

// Removes a text or privacy rectangle, and the selection on it; undone, it goes back to its place.
template <typename Element> class RemoveElementAction : public DrawAction {
public:
    RemoveElementAction(Element element, qsizetype index);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    Element element_;
    qsizetype index_;
};

using RemoveTextAction = RemoveElementAction<TextElement>;
using RemoveBlurRegionAction = RemoveElementAction<BlurRegion>;

// Puts an element, found by its id, back to how it was before or after an edit.
template <typename Element> class ModifyElementAction : public DrawAction {
public:
    ModifyElementAction(QString id, Element before, Element after);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    void replaceWith(DrawingState& state, const Element& element) const;

    QString id_;
    Element before_;
    Element after_;
};

using ModifyTextAction = ModifyElementAction<TextElement>;
using ModifyBlurRegionAction = ModifyElementAction<BlurRegion>;

class ClearAllAction : public DrawAction {
public:
    ClearAllAction(QList<StrokePtr> strokes, QList<TextElement> texts, QList<BlurRegion> regions,
        bool includesBlurRegions);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    QList<StrokePtr> strokes_;
    QList<TextElement> texts_;
    QList<BlurRegion> regions_;
    bool includesBlurRegions_;
};

} // namespace pennoxa

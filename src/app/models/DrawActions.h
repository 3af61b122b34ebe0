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
    static std::optional<QString>& selectedTextElementId(DrawingState& state);
    static std::optional<QString>& selectedBlurRegionId(DrawingState& state);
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

class RemoveTextAction : public DrawAction {
public:
    RemoveTextAction(TextElement element, qsizetype index);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    TextElement element_;
    qsizetype index_;
};

class ModifyTextAction : public DrawAction {
public:
    ModifyTextAction(QString id, TextElement before, TextElement after);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    void replaceWith(DrawingState& state, const TextElement& element) const;

    QString id_;
    TextElement before_;
    TextElement after_;
};

class AddBlurRegionAction : public DrawAction {
public:
    explicit AddBlurRegionAction(BlurRegion region);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    BlurRegion region_;
};

class RemoveBlurRegionAction : public DrawAction {
public:
    RemoveBlurRegionAction(BlurRegion region, qsizetype index);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    BlurRegion region_;
    qsizetype index_;
};

class ModifyBlurRegionAction : public DrawAction {
public:
    ModifyBlurRegionAction(QString id, BlurRegion before, BlurRegion after);
    void undo(DrawingState& state) override;
    void redo(DrawingState& state) override;

private:
    void replaceWith(DrawingState& state, const BlurRegion& region) const;

    QString id_;
    BlurRegion before_;
    BlurRegion after_;
};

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

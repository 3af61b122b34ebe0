#pragma once

#include "models/BlurRegion.h"
#include "models/DrawingTool.h"
#include "models/TextElement.h"
#include "platform/Clock.h"
#include "widgets/PrivacyMask.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTabletEvent;

namespace pennoxa {

class BlurDeleteButton;
class FrameGate;
class InteractiveBlurWidget;
class InteractiveTextWidget;
class MagnifierLens;
class MultiWorkspaceState;
class PointerFeedFacility;
class PulsingCursor;
class SettingsState;
class StrokeLayer;
class TextInputDialog;

// The full-screen drawing surface. It turns mouse and pen input into model calls and stacks what
// is drawn, bottom to top: the input surface with the privacy-region drag preview, the pulsing
// cursor ring, the privacy regions, the strokes, the texts, the text entry box and the magnifier.
// Every model or settings change updates the layers; only the strokes layer repaints per point.
class DrawingCanvas : public QWidget {
    Q_OBJECT

public:
    DrawingCanvas(MultiWorkspaceState& model, SettingsState& settings, Clock clock = systemClock(),
        QWidget* parent = nullptr);
    ~DrawingCanvas() override;

    std::optional<QPointF> hoverPosition() const { return hoverPosition_; }
    bool isTextEntryShown() const { return textEntryShown_; }
    TextInputDialog* textEntryBox() const;
    StrokeLayer* strokeLayer() const { return strokeLayer_; }
    PulsingCursor* cursorIndicator() const { return cursorIndicator_; }
    MagnifierLens* magnifierLens() const { return lens_; }
    InteractiveBlurWidget* blurWidget(const QString& id) const { return blurWidgets_.value(id); }
    BlurDeleteButton* deleteButton(const QString& id) const { return deleteButtons_.value(id); }
    InteractiveTextWidget* textWidget(const QString& id) const { return textWidgets_.value(id); }
    // A stroke started with the mouse takes its moves from the feed when it has one.
    void setPointerFeed(PointerFeedFacility* feed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void tabletEvent(QTabletEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class PointerKind { mouse, trackpad, stylus, invertedStylus };
    struct Pointer {
        QPointF position;
        PointerKind kind = PointerKind::mouse;
        bool barrelButton = false;
    };

    static Pointer pointerOf(const QMouseEvent& event);
    static Pointer pointerOf(const QTabletEvent& event);
    static bool isLikelyInvertedStylus(const Pointer& pointer);
    static bool isMouse(const QMouseEvent& event);

    void pointerDown(const Pointer& pointer);
    void pointerMove(const Pointer& pointer);
    void pointerUp();
    // Ends a press as its release would: the stroke is committed, a stylus's eraser gives the tool back.
    void endGesture();
    void setHoverPosition(std::optional<QPointF> position);

    void showTextInputDialog(QPointF position, std::optional<QString> initialText = std::nullopt,
        std::optional<QString> editingId = std::nullopt);
    void removeTextInputDialog();
    void submitTextIfActive();
    void onTextSubmitted(const QString& text, QPointF position, const std::optional<QString>& editingId);
    void onTextClosed();

    void rebuild();
    void buildBlurPreview();
    void buildBlurRectangles();
    void buildTextWidgets();
    void buildTextEntryBox();
    void buildPointerFollowers();
    void restack();
    std::optional<QRectF> blurPreviewRect() const;

    MultiWorkspaceState& model_;
    SettingsState& settings_;
    Clock clock_;

    bool textEntryShown_ = false;
    QPointF textEntryPosition_;
    std::optional<QString> textEntryInitialText_;
    std::optional<QString> editingElementId_;
    bool pointerDown_ = false;
    bool strokeInProgress_ = false;
    // The tool the stroke in progress was started with; the model ends the stroke when it changes.
    DrawingTool strokeTool_ = DrawingTool::cursor;
    std::optional<DrawingTool> toolToRestore_;
    bool temporaryEraser_ = false;
    std::optional<QPointF> hoverPosition_;
    std::optional<TextElement> textMoveSnapshot_;
    std::optional<BlurRegion> regionChangeSnapshot_;
    bool tabletOwned_ = false;
    QPointer<PointerFeedFacility> pointerFeed_;
    bool needsRestack_ = true;

    FrameGate* frameGate_ = nullptr;
    StrokeLayer* strokeLayer_ = nullptr;
    PulsingCursor* cursorIndicator_ = nullptr;
    MagnifierLens* lens_ = nullptr;
    QPointer<TextInputDialog> textEntryBox_;
    QMap<QString, InteractiveBlurWidget*> blurWidgets_;
    QMap<QString, BlurDeleteButton*> deleteButtons_;
    QMap<QString, InteractiveTextWidget*> textWidgets_;
    BlurredBackground blurredBackground_;
    std::optional<QRectF> shownPreview_;

    // What the element layers were last built from, so a pointer move does not rebuild them.
    struct ElementInputs {
        QList<BlurRegion> regions;
        QList<TextElement> texts;
        std::optional<QString> selectedRegion;
        std::optional<QString> selectedText;
        std::optional<QString> editingId;
        DrawingTool tool = DrawingTool::cursor;
        bool visible = true;
        qint64 backgroundKey = 0;
        bool operator==(const ElementInputs& other) const;
    };
    std::optional<ElementInputs> builtElements_;
};

} // namespace pennoxa

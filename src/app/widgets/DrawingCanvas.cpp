/*
 * A full-window canvas widget that turns mouse, tablet and pointer-feed input into model calls.
 * These calls start, extend and end strokes, place or edit text, clear selections and swap in the
 * eraser for a stylus. Every model or settings change runs rebuild(), which refreshes the cursor
 * shape, the stroke layer and the privacy preview, and then the text entry box, the cursor ring
 * and the magnifier lens. It rebuilds the blur and text element widgets only when their
 * ElementInputs changed. Element widgets live in maps keyed by element id; they are created on
 * first sight with their signal hookups and removed with deleteLater once their id is gone.
 */
#include "widgets/DrawingCanvas.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "models/StrokeWidthTable.h"
#include "models/ToolTraits.h"
#include "platform/PointerFeedFacility.h"
#include "widgets/BlurDeleteButton.h"
#include "widgets/FrameGate.h"
#include "widgets/InteractiveBlurWidget.h"
#include "widgets/InteractiveTextWidget.h"
#include "widgets/MagnifierLens.h"
#include "widgets/PulsingCursor.h"
#include "widgets/StrokeLayer.h"
#include "widgets/TextInputDialog.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTabletEvent>

namespace pennoxa {

namespace {

template <typename T> bool sameList(const QList<T>& a, const QList<T>& b)
{
    // Lists count as equal only when they share one buffer and size, so lists with equal contents
    // in separate buffers count as different; that costs an extra rebuild but never skips a needed
    // one.
    return a.constData() == b.constData() && a.size() == b.size();
}

} // namespace

bool DrawingCanvas::ElementInputs::operator==(const ElementInputs& other) const
{
    // The frozen background's cache key is part of the comparison, so a new background also
    // rebuilds the elements and resets the blur source.
    return sameList(regions, other.regions) && sameList(texts, other.texts)
        && selectedRegion == other.selectedRegion && selectedText == other.selectedText
        && editingId == other.editingId && tool == other.tool && visible == other.visible
        && backgroundKey == other.backgroundKey;
}

DrawingCanvas::DrawingCanvas(
    MultiWorkspaceState& model, SettingsState& settings, Clock clock, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , settings_(settings)
    , clock_(std::move(clock))
{
    // Tracking lets moves with no button pressed reach the canvas, which the cursor ring and the
    // lens need for hovering.
    setMouseTracking(true);
    setAttribute(Qt::WA_TabletTracking);

    // One FrameGate is shared by the cursor ring and the stroke layer.
    frameGate_ = new FrameGate(this);
    cursorIndicator_ = new PulsingCursor(this);
    cursorIndicator_->setFrameGate(frameGate_);
    cursorIndicator_->hide();
    strokeLayer_ = new StrokeLayer(clock_, this);
    strokeLayer_->setFrameGate(frameGate_);
    lens_ = new MagnifierLens(this);
    lens_->hide();
    // A full desktop takes longer than a frame to blur; the regions show it once it is ready.
    blurredBackground_.setWorkerContext(this, [this] {
        // Runs when the background blur finishes: every region widget and the preview's area
        // repaint with the finished picture.
        for (auto* widget : std::as_const(blurWidgets_)) {
            widget->update();
        }
        if (shownPreview_) {
            update(shownPreview_->toAlignedRect());
        }
    });

    connect(&model_, &MultiWorkspaceState::changed, this, &DrawingCanvas::rebuild);
    connect(&settings_, &SettingsState::changed, this, &DrawingCanvas::rebuild);
    // A half-typed text is committed before an undo, redo, clear-all or a change of tool.
    model_.setOnBeforeUndoRedo([this] { submitTextIfActive(); });
    // A clear-all drops an open text box without committing it.
    connect(&model_, &MultiWorkspaceState::drawingEvent, this, [this](DrawingEvent event) {
        if (event == DrawingEvent::clear) {
            removeTextInputDialog();
        }
    });
    // builtElements_ is still empty here, so the first rebuild always creates the element widgets.
    rebuild();
}

DrawingCanvas::~DrawingCanvas()
{
    // The feed and the undo hook both call back into this object, so both are detached before it
    // goes away.
    setPointerFeed(nullptr);
    model_.setOnBeforeUndoRedo(nullptr);
    disconnect(&model_, nullptr, this, nullptr);
    disconnect(&settings_, nullptr, this, nullptr);
    // Leaves the model out of text-entry mode even if the canvas is destroyed with the box open.
    model_.setTextEntryActive(false);
}

TextInputDialog* DrawingCanvas::textEntryBox() const
{
    return textEntryBox_;
}

// Pointer input ---------------------------------------------------------------------------------

DrawingCanvas::Pointer DrawingCanvas::pointerOf(const QMouseEvent& event)
{
    // Any device not matched below, and an event with no device, stays a plain mouse. The touchpad
    // test comes first, so a touchpad is never taken for a stylus.
    Pointer pointer { event.position(), PointerKind::mouse, false };
    const QPointingDevice* device = event.pointingDevice();
    if (device != nullptr) {
        if (device->type() == QInputDevice::DeviceType::TouchPad) {
            pointer.kind = PointerKind::trackpad;
        } else if (device->pointerType() == QPointingDevice::PointerType::Eraser) {
            pointer.kind = PointerKind::invertedStylus;
        } else if (device->type() == QInputDevice::DeviceType::Stylus
            || device->type() == QInputDevice::DeviceType::Airbrush) {
            pointer.kind = PointerKind::stylus;
            pointer.barrelButton = event.buttons().testFlag(Qt::MiddleButton);
        }
    }
    return pointer;
}

DrawingCanvas::Pointer DrawingCanvas::pointerOf(const QTabletEvent& event)
{
    // Tablet events are a stylus unless the pen's eraser end is down; the eraser end never reports
    // a barrel button.
    Pointer pointer { event.position(), PointerKind::stylus, false };
    if (event.pointerType() == QPointingDevice::PointerType::Eraser) {
        pointer.kind = PointerKind::invertedStylus;
    } else {
        // On X11 the pen's first barrel button arrives as the middle button.
        pointer.barrelButton = event.buttons().testFlag(Qt::MiddleButton);
    }
    return pointer;
}

bool DrawingCanvas::isLikelyInvertedStylus(const Pointer& pointer)
{
    // Only the eraser pointer type counts here; nothing is inferred from buttons or pressure.
    return pointer.kind == PointerKind::invertedStylus;
}

void DrawingCanvas::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    const Pointer pointer = pointerOf(*event);
    pointerDown(pointer);
    // The feed follows the press only when pointerDown actually started a stroke and the press
    // came from a real mouse.
    if (strokeInProgress_ && pointerFeed_ && isMouse(*event)) {
        pointerFeed_->follow(window()->windowHandle(), event->button());
    }
}

void DrawingCanvas::setPointerFeed(PointerFeedFacility* feed)
{
    // The old feed is stopped and disconnected so its moves no longer reach this canvas. QPointer
    // makes pointerFeed_ read null if the feed is destroyed elsewhere.
    if (pointerFeed_) {
        pointerFeed_->stop();
        disconnect(pointerFeed_, nullptr, this, nullptr);
    }
    pointerFeed_ = feed;
    if (feed != nullptr) {
        connect(feed, &PointerFeedFacility::moved, this, [this](QPointF inWindow) {
            // While a stroke is in progress, moves are taken even over child widgets, so a drag
            // across an element keeps drawing.
            if (!strokeInProgress_ && window()->childAt(inWindow.toPoint()) != this) {
                // The toolbar or an element: Qt gives them their moves.
                pointerFeed_->stop();
                return;
            }
            // Feed positions are in window coordinates and are mapped into the canvas; they always
            // count as mouse input.
            pointerMove({ mapFrom(window(), inWindow), PointerKind::mouse, false });
        });
    }
}

void DrawingCanvas::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    pointerMove(pointerOf(*event));
    // Over the canvas itself the feed brings the next moves; the first move onto anything else
    // hands them back.
    if (pointerFeed_ && event->buttons() == Qt::NoButton && isMouse(*event)
        && model_.currentTool() != DrawingTool::cursor) {
        pointerFeed_->track(window()->windowHandle());
    }
}

bool DrawingCanvas::isMouse(const QMouseEvent& event)
{
    // A touch screen's presses and moves come as mouse events too, but not from the pointer the
    // feed takes.
    return event.pointingDevice() != nullptr
        && event.pointingDevice()->type() == QInputDevice::DeviceType::Mouse;
}

void DrawingCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    pointerUp();
}

void DrawingCanvas::tabletEvent(QTabletEvent* event)
{
    switch (event->type()) {
    case QEvent::TabletPress:
        // Over an element the pen acts as a mouse, so the element gets the press.
        if (childAt(event->position().toPoint()) != nullptr) {
            event->ignore();
            return;
        }
        // tabletOwned_ records that the canvas took this pen press, so its later moves and release
        // are handled here rather than left to the element.
        tabletOwned_ = true;
        event->accept();
        pointerDown(pointerOf(*event));
        return;
    case QEvent::TabletMove:
        // Moves with a button held whose press went to an element are ignored; hover moves with no
        // button still update the ring and lens.
        if (!tabletOwned_ && event->buttons() != Qt::NoButton) {
            event->ignore();
            return;
        }
        event->accept();
        pointerMove(pointerOf(*event));
        return;
    case QEvent::TabletRelease:
        if (!tabletOwned_) {
            event->ignore();
            return;
        }
        tabletOwned_ = false;
        event->accept();
        pointerUp();
        return;
    default:
        event->ignore();
        return;
    }
}

void DrawingCanvas::pointerDown(const Pointer& pointer)
{
    // During modifier pass-through the canvas reacts to no input at all.
    if (model_.isModifierClickThroughActive()) {
        return;
    }
    // Cleared before anything else, so a press that draws nothing never extends an earlier stroke.
    strokeInProgress_ = false;
    setHoverPosition(pointer.position);
    if (model_.isDraggingToolbar()) {
        return;
    }
    // A trackpad press still clears the selections below but never starts a stroke or places text.
    pointerDown_ = pointer.kind != PointerKind::trackpad;
    // A press that reaches the canvas clears both selections; presses on elements stay with them.
    if (model_.selectedBlurRegionId()) {
        model_.setSelectedBlurRegion(std::nullopt);
    }
    if (model_.selectedTextElementId()) {
        model_.setSelectedTextElement(std::nullopt);
    }
    if (!pointerDown_) {
        return;
    }
    // Example: with the barrel-button setting on and the pen tool active, a stylus press with the
    // barrel held saves the pen in toolToRestore_ and switches to the eraser; endGesture switches
    // back on release.
    const bool stylusErases
        = (settings_.stylusButtonEraser() && pointer.kind == PointerKind::stylus && pointer.barrelButton)
        || (settings_.invertedStylusEraser() && isLikelyInvertedStylus(pointer));
    // When the eraser is already the tool nothing is saved, so the release leaves it active.
    if (stylusErases && model_.currentTool() != DrawingTool::eraser) {
        toolToRestore_ = model_.currentTool();
        temporaryEraser_ = true;
        model_.setTool(DrawingTool::eraser);
    }
    // The switch reads the tool after any swap above, so a temporary eraser starts an erase
    // stroke.
    switch (traitsOf(model_.currentTool()).press) {
    case PressAction::placesText:
        showTextInputDialog(pointer.position);
        return;
    case PressAction::tracksPointer:
        setHoverPosition(pointer.position);
        return;
    case PressAction::startsStroke:
        model_.startStroke(pointer.position);
        strokeInProgress_ = true;
        // Recorded so pointerMove can tell when the tool changed under a running stroke.
        strokeTool_ = model_.currentTool();
        setHoverPosition(pointer.position);
        return;
    }
}

void DrawingCanvas::pointerMove(const Pointer& pointer)
{
    if (model_.isModifierClickThroughActive()) {
        return;
    }
    // The hover position follows every move, whether or not a stroke is running.
    setHoverPosition(pointer.position);
    if (strokeInProgress_ && model_.currentTool() != strokeTool_) {
        // The tool changed mid-stroke and the model ended the stroke; the rest of this drag
        // draws nothing (and the eraser does not take the stroke just committed).
        strokeInProgress_ = false;
    }
    if (!strokeInProgress_ || model_.isDraggingToolbar()) {
        return;
    }
    // Only tools whose press starts a stroke take points.
    if (traitsOf(model_.currentTool()).press == PressAction::startsStroke) {
        model_.addPointToStroke(pointer.position);
    }
}

void DrawingCanvas::pointerUp()
{
    if (model_.isModifierClickThroughActive()) {
        return;
    }
    endGesture();
}

void DrawingCanvas::endGesture()
{
    // The feed stops whatever happened, so mouse moves go back to Qt once the button is up.
    pointerDown_ = false;
    if (pointerFeed_) {
        pointerFeed_->stop();
    }
    if (strokeInProgress_) {
        // The flag is cleared before endStroke, so a rebuild that endStroke triggers does not end
        // the same stroke again.
        strokeInProgress_ = false;
        model_.endStroke();
    }
    // The stroke is committed while the eraser is still the tool; only then is the saved tool
    // given back.
    if (temporaryEraser_ && toolToRestore_) {
        const DrawingTool tool = *toolToRestore_;
        toolToRestore_.reset();
        temporaryEraser_ = false;
        model_.setTool(tool);
    }
}

void DrawingCanvas::hideEvent(QHideEvent* event)
{
    // Losing the surface cancels the gesture; a cancel commits like a release.
    if (strokeInProgress_ || temporaryEraser_) {
        endGesture();
    }
    // Stopped even with no gesture running, since a hidden canvas has no moves to follow.
    if (pointerFeed_) {
        pointerFeed_->stop();
    }
    // A release lost while hidden must not leave later pen moves with a button held treated as
    // owned.
    tabletOwned_ = false;
    QWidget::hideEvent(event);
}

void DrawingCanvas::leaveEvent(QEvent*)
{
    // During a stroke the feed keeps following the mouse outside the canvas.
    if (pointerFeed_ && !strokeInProgress_) {
        pointerFeed_->stop();
    }
    // Clearing the hover position hides the cursor ring and the lens.
    setHoverPosition(std::nullopt);
}

bool DrawingCanvas::eventFilter(QObject* watched, QEvent* event)
{
    // Elements take the pointer, but the lens and the cursor ring still follow it over them.
    if (event->type() == QEvent::MouseMove) {
        // Installed on the element widgets and the text box; their move positions are mapped into
        // canvas coordinates. The base result is returned, so the watched widget still receives
        // its move.
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* move = static_cast<QMouseEvent*>(event);
        if (widget != nullptr && !model_.isModifierClickThroughActive()) {
            setHoverPosition(widget->mapTo(this, move->position()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DrawingCanvas::setHoverPosition(std::optional<QPointF> position)
{
    // An unchanged position skips the follower update, so repeated equal moves cost nothing.
    if (position == hoverPosition_) {
        return;
    }
    hoverPosition_ = position;
    buildPointerFollowers();
}

// Text entry ------------------------------------------------------------------------------------

void DrawingCanvas::showTextInputDialog(
    QPointF position, std::optional<QString> initialText, std::optional<QString> editingId)
{
    // Only state is recorded here; rebuild() creates the box, and editingElementId_ also hides the
    // edited text's widget through ElementInputs.
    model_.setTextEntryActive(true);
    textEntryShown_ = true;
    textEntryPosition_ = position;
    textEntryInitialText_ = std::move(initialText);
    editingElementId_ = std::move(editingId);
    rebuild();
}

void DrawingCanvas::removeTextInputDialog()
{
    // A no-op when no box is shown, so a second close neither rebuilds nor touches the model.
    if (!textEntryShown_) {
        return;
    }
    model_.setTextEntryActive(false);
    textEntryShown_ = false;
    textEntryInitialText_.reset();
    editingElementId_.reset();
    rebuild();
}

void DrawingCanvas::submitTextIfActive()
{
    if (textEntryShown_ && textEntryBox_) {
        // Asks the open box to submit whatever it holds; called before undo, redo and tool
        // changes.
        textEntryBox_->submit();
    }
}

void DrawingCanvas::onTextSubmitted(
    const QString& text, QPointF position, const std::optional<QString>& editingId)
{
    // An editing id updates that element with the new position and text; without one a new element
    // is added.
    if (editingId) {
        model_.updateTextElement(*editingId, position, text);
    } else {
        model_.addTextElement(text, position);
    }
    model_.setTextEntryActive(false);
    removeTextInputDialog();
}

void DrawingCanvas::onTextClosed()
{
    model_.setTextEntryActive(false);
    removeTextInputDialog();
}

// Layers ----------------------------------------------------------------------------------------

void DrawingCanvas::resizeEvent(QResizeEvent*)
{
    // The stroke layer, the text box and the cursor ring always span the whole canvas.
    strokeLayer_->setGeometry(rect());
    if (textEntryBox_) {
        textEntryBox_->setGeometry(rect());
    }
    cursorIndicator_->setGeometry(rect());
    lens_->setScreenSize(size());
    // Dropping the recorded inputs forces the element widgets to be built again at the new size.
    builtElements_.reset();
    rebuild();
}

void DrawingCanvas::rebuild()
{
    if (model_.isModifierClickThroughActive() && (strokeInProgress_ || temporaryEraser_)) {
        // Pass-through began mid-stroke: the button's release goes to the window below, so the
        // stroke is committed now instead of following a pointer whose button is up.
        endGesture();
    }
    const DrawingTool tool = model_.currentTool();
    const bool visible = model_.areDrawingsVisible();
    const ToolTraits& traits = traitsOf(tool);
    // The cursor is set only when its shape differs.
    const Qt::CursorShape shape = traits.cursor == CursorShape::crosshair ? Qt::CrossCursor : Qt::ArrowCursor;
    if (cursor().shape() != shape) {
        setCursor(shape);
    }

    strokeLayer_->setVisible(visible);
    // For a tool that makes a privacy rectangle, the current stroke is not drawn as ink; the
    // canvas paints it as the blur preview instead.
    strokeLayer_->setContent(model_.strokes(), model_.laserStrokes(),
        traits.makesPrivacyRectangle ? std::nullopt : model_.currentStroke(), model_.version());

    buildBlurPreview();
    const ElementInputs inputs { model_.blurRegions(), model_.textElements(), model_.selectedBlurRegionId(),
        model_.selectedTextElementId(), editingElementId_, tool, visible,
        model_.frozenBackground().cacheKey() };
    if (!builtElements_ || !(*builtElements_ == inputs)) {
        builtElements_ = inputs;
        // The blur source is reset only together with an element rebuild; the preview sets it on
        // its own.
        blurredBackground_.setSource(model_.frozenBackground());
        buildBlurRectangles();
        buildTextWidgets();
    }
    // The text box and the pointer followers depend on state outside ElementInputs, so they are
    // refreshed on every rebuild.
    buildTextEntryBox();
    buildPointerFollowers();
    // With the cursor tool the pointer belongs to whatever it is over.
    if (pointerFeed_ && !strokeInProgress_ && tool == DrawingTool::cursor) {
        pointerFeed_->stop();
    }
    // Raising repaints, so the order is only set again when a layer widget was added.
    if (needsRestack_) {
        needsRestack_ = false;
        restack();
    }
}

std::optional<QRectF> DrawingCanvas::blurPreviewRect() const
{
    if (!traitsOf(model_.currentTool()).makesPrivacyRectangle || !model_.areDrawingsVisible()) {
        return std::nullopt;
    }
    const auto stroke = model_.currentStroke();
    // A preview needs at least two points, one for each corner.
    if (!stroke || stroke->points().size() <= 1) {
        return std::nullopt;
    }
    // Example: a drag from (100, 80) to (40, 200) gives the rectangle spanning x 40 to 100 and y
    // 80 to 200, whichever way the drag went.
    return QRectF(stroke->points().front().position, stroke->points().back().position).normalized();
}

void DrawingCanvas::buildBlurPreview()
{
    const auto next = blurPreviewRect();
    if (next == shownPreview_) {
        return;
    }
    // The repainted area is the union of the old and new rectangles, so the old preview is erased
    // and the new one drawn.
    QRegion dirty;
    if (shownPreview_) {
        dirty += shownPreview_->toAlignedRect();
    }
    if (next) {
        dirty += next->toAlignedRect();
        // The source is set whenever a preview appears, so the background can be blurred before
        // the drag ends.
        blurredBackground_.setSource(model_.frozenBackground());
    }
    shownPreview_ = next;
    update(dirty);
}

void DrawingCanvas::paintEvent(QPaintEvent*)
{
    // The canvas itself paints only the privacy preview; every other layer is a child widget.
    if (!shownPreview_) {
        return;
    }
    QPainter painter(this);
    // The preview always blurs with the current effect, whatever the finished region will use.
    paintPrivacyMask(
        painter, *shownPreview_, &blurredBackground_, model_.currentPrivacyEffect().sigma, size());
}

void DrawingCanvas::buildBlurRectangles()
{
    const ElementInputs& in = *builtElements_;
    const bool interactive = traitsOf(in.tool).selectsBlurRegions;
    // Ids seen in this pass; widgets whose ids are missing are removed after the loop.
    QSet<QString> present;
    for (const BlurRegion& region : in.regions) {
        const QString id = region.id;
        present.insert(id);
        InteractiveBlurWidget* widget = blurWidgets_.value(id);
        // Each new widget's lambdas capture its region id, not the region value, so they act on
        // the model's current state for that id.
        if (widget == nullptr) {
            widget = new InteractiveBlurWidget(this);
            connect(widget, &InteractiveBlurWidget::selectRequested, this,
                [this, id] { model_.setSelectedBlurRegion(id); });
            connect(widget, &InteractiveBlurWidget::rectChanged, this,
                [this, id](const QRectF& rect) { model_.updateBlurRegionLive(id, rect); });
            // The region's state before a drag or resize is kept, so its end can hand the model
            // the before state along with the id.
            connect(widget, &InteractiveBlurWidget::changeStarted, this, [this, id] {
                for (const auto& r : model_.blurRegions()) {
                    if (r.id == id) {
                        regionChangeSnapshot_ = r.copyWith();
                    }
                }
            });
            connect(widget, &InteractiveBlurWidget::changeEnded, this, [this, id] {
                if (regionChangeSnapshot_) {
                    const BlurRegion before = *regionChangeSnapshot_;
                    regionChangeSnapshot_.reset();
                    model_.commitBlurRegionUpdate(id, before);
                }
            });
            widget->installEventFilter(this);
            blurWidgets_.insert(id, widget);
            needsRestack_ = true;
        }
        const bool selected = in.selectedRegion == id;
        widget->setRegion(region);
        widget->setSelected(selected);
        widget->setInteractive(interactive);
        widget->setBackground(&blurredBackground_);
        widget->setVisible(in.visible);

        BlurDeleteButton* button = deleteButtons_.value(id);
        // A delete button exists only for the selected region, while regions are interactive and
        // visible; otherwise any button for that id is hidden and deleted.
        if (selected && interactive && in.visible) {
            if (button == nullptr) {
                button = new BlurDeleteButton(
                    [this, id] {
                        model_.removeBlurRegion(id);
                        model_.setSelectedBlurRegion(std::nullopt);
                    },
                    this);
                deleteButtons_.insert(id, button);
                needsRestack_ = true;
            }
            button->placeOver(region.rect());
            button->show();
        } else if (button != nullptr) {
            deleteButtons_.remove(id);
            button->hide();
            button->deleteLater();
        }
    }
    // Sweeps out widgets for regions no longer in the model, together with their delete buttons.
    for (auto it = blurWidgets_.begin(); it != blurWidgets_.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (auto* button = deleteButtons_.take(it.key())) {
            button->hide();
            button->deleteLater();
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = blurWidgets_.erase(it);
    }
}

void DrawingCanvas::buildTextWidgets()
{
    const ElementInputs& in = *builtElements_;
    const bool interactive = traitsOf(in.tool).selectsTexts;
    QSet<QString> present;
    for (const TextElement& element : in.texts) {
        const QString id = element.id;
        // The element being edited is hidden while the box shows its text.
        if (in.editingId == id) {
            continue;
        }
        present.insert(id);
        InteractiveTextWidget* widget = textWidgets_.value(id);
        if (widget == nullptr) {
            // Selects the element and copies its colour and a stroke width matched to its font
            // size into the current tool settings. Returns a copy of the element, or nothing if
            // the id is no longer in the model.
            auto select = [this, id] {
                for (const auto& e : model_.textElements()) {
                    if (e.id == id) {
                        model_.setSelectedTextElement(id);
                        model_.setColor(e.color);
                        model_.setStrokeWidth(strokeWidthForFontSize(e.fontSize));
                        return std::optional<TextElement>(e);
                    }
                }
                return std::optional<TextElement>();
            };
            widget = new InteractiveTextWidget(this);
            connect(widget, &InteractiveTextWidget::tapped, this, [select] { select(); });
            connect(widget, &InteractiveTextWidget::doubleTapped, this, [this, select, id] {
                if (const auto e = select()) {
                    // A double tap reopens the element in the text box at its own position and
                    // text.
                    showTextInputDialog(e->position, e->text, id);
                }
            });
            connect(widget, &InteractiveTextWidget::moved, this,
                [this, id](QPointF position) { model_.updateTextElementLive(id, position); });
            connect(widget, &InteractiveTextWidget::moveStarted, this, [this, id] {
                for (const auto& e : model_.textElements()) {
                    if (e.id == id) {
                        textMoveSnapshot_ = e.copyWith();
                    }
                }
            });
            connect(widget, &InteractiveTextWidget::moveEnded, this, [this, id] {
                if (textMoveSnapshot_) {
                    const TextElement before = *textMoveSnapshot_;
                    textMoveSnapshot_.reset();
                    model_.commitTextElementUpdate(id, before);
                }
            });
            widget->installEventFilter(this);
            textWidgets_.insert(id, widget);
            needsRestack_ = true;
        }
        widget->setElement(element);
        widget->setSelected(in.selectedText == id);
        widget->setInteractive(interactive);
        widget->setVisible(in.visible);
    }
    // The edited element was skipped above, so its widget is deleted here and made again once
    // editing ends.
    for (auto it = textWidgets_.begin(); it != textWidgets_.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = textWidgets_.erase(it);
    }
}

void DrawingCanvas::buildTextEntryBox()
{
    // With no text entry shown, any existing box is hidden, deleted and forgotten.
    if (!textEntryShown_) {
        if (textEntryBox_) {
            textEntryBox_->hide();
            textEntryBox_->deleteLater();
            textEntryBox_ = nullptr;
        }
        return;
    }
    // The box's font size is derived from the current stroke width.
    const TextInputDialog::Inputs inputs { textEntryPosition_, model_.currentColor(),
        textEntryFontSize(model_.currentStrokeWidth()), model_.currentTool(), textEntryInitialText_,
        editingElementId_ };
    // The box is created once per entry; later rebuilds only pass it new inputs.
    if (!textEntryBox_) {
        textEntryBox_ = new TextInputDialog(
            inputs,
            [this](const QString& text, QPointF position, const std::optional<QString>& editingId) {
                onTextSubmitted(text, position, editingId);
            },
            [this] { onTextClosed(); }, this);
        textEntryBox_->setGeometry(rect());
        // The box covers the canvas; the cursor ring keeps following the pointer over it.
        textEntryBox_->setMouseTracking(true);
        textEntryBox_->installEventFilter(this);
        textEntryBox_->show();
        needsRestack_ = true;
        return;
    }
    textEntryBox_->setInputs(inputs);
}

void DrawingCanvas::buildPointerFollowers()
{
    const DrawingTool tool = model_.currentTool();
    // The ring needs a hover position, a tool that shows it and the user setting on.
    const bool ring
        = hoverPosition_ && traitsOf(tool).showsCursorIndicator && settings_.cursorIndicatorEnabled();
    if (ring) {
        cursorIndicator_->setPosition(*hoverPosition_);
        cursorIndicator_->setColor(model_.currentColor());
        if (cursorIndicator_->isHidden()) {
            // The pulse restarts from its beginning each time the ring reappears.
            cursorIndicator_->animation().setCurrentTime(0);
            cursorIndicator_->show();
        }
    } else {
        cursorIndicator_->hide();
    }
    // The path is followed even while the lens is hidden, so a later picture at the same path is
    // read again rather than taken for the one already shown.
    lens_->setImagePath(model_.magnifierBackgroundImagePath());
    // The lens shows only with the magnifier tool, while the pointer is over the canvas or an
    // element.
    const bool lens = hoverPosition_ && tool == DrawingTool::magnifier;
    if (lens) {
        lens_->setScreenSize(size());
        lens_->setRingColor(settings_.accentColor());
        lens_->setCentre(*hoverPosition_);
        lens_->show();
    } else {
        lens_->hide();
    }
}

void DrawingCanvas::restack()
{
    // Each raise puts a widget on top, so the final order, bottom to top, is: ring, privacy
    // regions, delete buttons, strokes, texts, text box, lens.
    cursorIndicator_->raise();
    for (auto* widget : std::as_const(blurWidgets_)) {
        widget->raise();
    }
    for (auto* button : std::as_const(deleteButtons_)) {
        button->raise();
    }
    strokeLayer_->raise();
    for (auto* widget : std::as_const(textWidgets_)) {
        widget->raise();
    }
    if (textEntryBox_) {
        textEntryBox_->raise();
    }
    lens_->raise();
}

} // namespace pennoxa

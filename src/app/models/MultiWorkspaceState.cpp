/*
 * Wraps one DrawingState, forwards its signals, and arranges the capture of a frozen background
 * for privacy rectangles. A capture starts when a privacy-rectangle tool is chosen, or after
 * loading content that has rectangles but no background. isFreezingBackground_ allows only one
 * capture at a time, and disposed_ blocks new captures and turns a queued one into a no-op.
 * dispose cuts the connections before disposing the inner state.
 */
#include "models/MultiWorkspaceState.h"

#include "models/ToolTraits.h"

#include <QPointer>

namespace pennoxa {

MultiWorkspaceState::MultiWorkspaceState(Clock clock, QObject* parent)
    : QObject(parent)
    , drawingState_(std::make_unique<DrawingState>(std::move(clock)))
{
    connect(drawingState_.get(), &DrawingState::changed, this, &MultiWorkspaceState::onStateChanged);
    connect(drawingState_.get(), &DrawingState::drawingEvent, this, &MultiWorkspaceState::drawingEvent);
    connect(
        drawingState_.get(), &DrawingState::contentLoaded, this, &MultiWorkspaceState::afterContentLoaded);
}

MultiWorkspaceState::~MultiWorkspaceState() = default;

void MultiWorkspaceState::onStateChanged()
{
    Q_EMIT changed();
}

void MultiWorkspaceState::setTool(DrawingTool tool)
{
    // Forced, so choosing the tool captures again even when a background already exists.
    if (traitsOf(tool).makesPrivacyRectangle) {
        freezeBackground(true);
    }
    drawingState_->setTool(tool);
}

void MultiWorkspaceState::updateTextElement(const QString& id, QPointF position, const QString& text)
{
    // Colour and font size stay as they are; only the position and text are passed on.
    drawingState_->updateTextElement(id, position, std::nullopt, std::nullopt, text);
}

void MultiWorkspaceState::initializeDefaults(const DrawingDefaults& defaults)
{
    drawingState_->setColor(defaults.defaultColor);
    drawingState_->setToolbarPosition(defaults.toolbarPosition);
    drawingState_->setPrivacyEffect(defaults.privacyEffect);
    drawingState_->blurClearOnMinimize = defaults.blurClearOnMinimize;
    drawingState_->blurAllowUndoRedo = defaults.blurAllowUndoRedo;
    drawingState_->blurAllowEraser = defaults.blurAllowEraser;
    drawingState_->blurAllowClearAll = defaults.blurAllowClearAll;
}

void MultiWorkspaceState::loadContent()
{
    drawingState_->loadContent();
    // The synchronous load calls afterContentLoaded itself, while the background load reaches it
    // through the contentLoaded connection made in the constructor.
    afterContentLoaded();
}

void MultiWorkspaceState::loadContentInBackground()
{
    drawingState_->loadContentInBackground();
}

void MultiWorkspaceState::afterContentLoaded()
{
    if (!drawingState_->blurRegions().isEmpty() && drawingState_->frozenBackground().isNull()) {
        freezeBackground();
    }
}

void MultiWorkspaceState::freezeBackground(bool force)
{
    if (isFreezingBackground_ || disposed_) {
        return;
    }
    if (!force && !drawingState_->frozenBackground().isNull()) {
        return;
    }
    // Set before the queued call, so requests made in the meantime return early. It is cleared
    // when the capture finishes, or when the queued call finds the object disposed.
    isFreezingBackground_ = true;
    // The capture starts once the caller has finished: selecting the blur tool must be complete
    // before the picture arrives, or the notification that stores it would drop it again.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (disposed_) {
                isFreezingBackground_ = false;
                return;
            }
            // The capture may finish after this object is gone; the QPointer is then null and the
            // flag is left alone.
            QPointer<MultiWorkspaceState> self(this);
            drawingState_->capturePrivacyMaskBackground([self] { // logs its own failures
                if (self) {
                    self->isFreezingBackground_ = false;
                }
            });
        },
        Qt::QueuedConnection);
}

void MultiWorkspaceState::dispose()
{
    if (disposed_) {
        return;
    }
    disposed_ = true;
    // Disconnecting first keeps anything the inner dispose emits from reaching this object. All
    // outgoing connections of this object are then removed.
    disconnect(drawingState_.get(), nullptr, this, nullptr);
    drawingState_->dispose();
    disconnect(this, nullptr, nullptr, nullptr);
}

} // namespace pennoxa

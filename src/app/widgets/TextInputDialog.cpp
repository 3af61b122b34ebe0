/*
 * Collects typed text in place over the canvas. Key presses and input-method commits append to
 * text_, the composition in progress sits in preedit_, and paintEvent draws both at
 * currentPosition_ followed by a blinking, glowing bar. A press on the text row drags it through
 * DragGesture, while a press and release elsewhere without dragging submits. submit() reports at
 * most once per set of inputs, then calls onClose_. setInputs starts a fresh session when the
 * edited item, position or initial text changes, and commits on a later event-loop turn when the
 * tool leaves text.
 */
#include "widgets/TextInputDialog.h"

#include "widgets/AnnotationText.h"
#include "widgets/Easing.h"
#include "widgets/GaussianBlur.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace pennoxa {

namespace {

// Row height as a multiple of the shown font size; it sets the bar height and where the
// composition underline sits.
constexpr double lineHeight = 1.2;
constexpr double cursorWidth = 3.0;
constexpr double cursorMargin = 1.0;
constexpr double cursorGlowBlur = 4.0;
constexpr double cursorGlowSpread = 1.0;

// Empty text, or text holding any control character, counts as not typed, so such key presses and
// input-method strings are dropped whole.
bool producesText(const QString& text)
{
    if (text.isEmpty()) {
        return false;
    }
    // Control characters (Ctrl combinations, Tab, Delete) and line breaks are not typed text.
    return std::none_of(
        text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

TextInputDialog::TextInputDialog(
    const Inputs& inputs, SubmitCallback onSubmit, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , inputs_(inputs)
    , onSubmit_(std::move(onSubmit))
    , onClose_(std::move(onClose))
    , currentPosition_(inputs.position)
    , text_(inputs.initialText.value_or(QString()))
{
    // Strong focus plus the input-method attribute are what let this widget receive key presses,
    // inputMethodEvent and inputMethodQuery calls.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    if (parent != nullptr) {
        // Covers the parent's whole rect so a press anywhere on the canvas reaches this widget;
        // without a parent the geometry is left as is.
        setGeometry(parent->rect());
    }
    // One blink per second: fade out over 500 ms, back in over 500 ms.
    cursorAnimation_.setStartValue(0.0);
    cursorAnimation_.setEndValue(1.0);
    cursorAnimation_.setDuration(1000);
    cursorAnimation_.setLoopCount(-1);
    // Each animation step repaints only the bar's rectangle grown by 12 pixels per side, leaving
    // the rest of the canvas alone.
    connect(&cursorAnimation_, &QVariantAnimation::valueChanged, this,
        [this] { update(cursorRect().adjusted(-12, -12, 12, 12).toAlignedRect()); });
    cursorAnimation_.start();
    takeFocusAfterFrame();
}

void TextInputDialog::takeFocusAfterFrame()
{
    // Focus is taken on the next event-loop turn; with this as context the call is dropped if the
    // box is deleted first.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

double TextInputDialog::shownFontSize() const
{
    // Sizes outside 16 to 72 are pinned: a fontSize of 10 is shown at 16 and 100 at 72. The
    // callbacks receive no size.
    return std::clamp(inputs_.fontSize, 16.0, 72.0);
}

double TextInputDialog::cursorOpacity() const
{
    const double t = cursorAnimation_.currentValue().toDouble();
    // t runs 0 to 1 each second; phase rises 0 to 1 over the first half and falls back over the
    // second, so t = 0.25 and t = 0.75 both give phase 0.5, and the bar fades as phase rises and
    // returns as it falls.
    const double phase = t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
    return 1.0 - easeInOutCurve().valueForProgress(phase);
}

void TextInputDialog::setInputs(const Inputs& inputs)
{
    const Inputs previous = inputs_;
    inputs_ = inputs;
    // Only these three fields start a new session. The text and position are reset, dropping any
    // drag, the composition is dropped, and submitted_ is cleared so the new session can submit.
    // Colour or size changes only repaint.
    if (inputs.editingId != previous.editingId || inputs.position != previous.position
        || inputs.initialText != previous.initialText) {
        text_ = inputs.initialText.value_or(QString());
        discardComposition();
        currentPosition_ = inputs.position;
        submitted_ = false;
        takeFocusAfterFrame();
    }
    if (inputs.tool != previous.tool && inputs.tool != DrawingTool::text) {
        // Switching to another tool commits. The call waits for the event loop so it runs after
        // setInputs and its caller return, and it is dropped if the box is already gone.
        QTimer::singleShot(0, this, [this] { submit(); });
    }
    update();
}

void TextInputDialog::submit()
{
    // Enter followed by a tap outside, or by a tool change, reports once; only setInputs clears
    // this flag.
    if (submitted_) {
        return;
    }
    submitted_ = true;
    // The callbacks remove this box; hold on to them and to what they report first.
    const auto onSubmit = onSubmit_;
    const auto onClose = onClose_;
    // A character still being composed counts as typed once the box commits.
    const QString text = text_ + preedit_;
    // Clears the composition and resets the input method now that the composition has been folded
    // into text.
    discardComposition();
    const QPointF position = currentPosition_;
    const auto editingId = inputs_.editingId;
    // A blank new text is not reported at all, whereas an edit is reported even when emptied, for
    // example "" with its id. onClose still runs in both cases.
    if (!text.trimmed().isEmpty() || editingId) {
        onSubmit(text, position, editingId);
    }
    if (onClose) {
        onClose();
    }
}

void TextInputDialog::discardComposition()
{
    // The input method is reset only when a composition exists.
    if (!preedit_.isEmpty()) {
        preedit_.clear();
        QGuiApplication::inputMethod()->reset();
    }
}

QString TextInputDialog::shownText() const
{
    return text_ + preedit_;
}

QRectF TextInputDialog::cursorRect() const
{
    const double s = shownFontSize();
    const QString shown = shownText();
    // The bar sits 1 pixel after the measured text. At size 48, position (10, 20) and a text 100
    // wide, it is (111, 20, 3, 57.6).
    const double textWidth = shown.isEmpty() ? 0.0 : annotationTextSize(shown, s).width();
    return QRectF(
        currentPosition_.x() + textWidth + cursorMargin, currentPosition_.y(), cursorWidth, s * lineHeight);
}

QRectF TextInputDialog::rowRect() const
{
    const QRectF cursor = cursorRect();
    // Spans from the text's top-left to the bar's bottom-right, (10, 20) to (114, 77.6) in that
    // example; presses inside it drag the box.
    return QRectF(currentPosition_, QPointF(cursor.right(), cursor.bottom()));
}

void TextInputDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double s = shownFontSize();
    const QString shown = shownText();
    if (!shown.isEmpty()) {
        // Drawn first, so the opacity set below fades only the glow and the bar.
        drawAnnotationText(painter, currentPosition_, shown, s, inputs_.color);
    }
    const QRectF bar = cursorRect();
    if (!preedit_.isEmpty()) {
        // The composition is underlined, as text fields mark what an input method has not committed.
        const double start = text_.isEmpty() ? 0.0 : annotationTextSize(text_, s).width();
        const double y = currentPosition_.y() + s * lineHeight - 1.0;
        painter.fillRect(QRectF(currentPosition_.x() + start, y,
                             bar.left() - cursorMargin - (currentPosition_.x() + start), 1.0),
            QColor::fromRgba(inputs_.color));
    }
    painter.setOpacity(cursorOpacity());
    painter.setRenderHint(QPainter::Antialiasing);

    // Glow: the bar grown by the spread in half-opaque text colour, softly blurred.
    const double sigma = blurRadiusToSigma(cursorGlowBlur);
    // Pads the glow image by three sigmas plus the spread on each side so the grown, blurred shape
    // fits inside it.
    const int pad = static_cast<int>(std::ceil(3 * sigma + cursorGlowSpread));
    QImage glow((bar.size() + QSizeF(2 * pad, 2 * pad)).toSize(), QImage::Format_ARGB32_Premultiplied);
    glow.fill(Qt::transparent);
    {
        QPainter glowPainter(&glow);
        glowPainter.setRenderHint(QPainter::Antialiasing);
        QColor halo = QColor::fromRgba(inputs_.color);
        halo.setAlphaF(halo.alphaF() * 0.5f);
        glowPainter.setPen(Qt::NoPen);
        glowPainter.setBrush(halo);
        // Draws the bar grown by the spread on every side and offset by the pad; a corner radius
        // of half the bar width rounds its ends fully.
        glowPainter.drawRoundedRect(
            QRectF(pad - cursorGlowSpread, pad - cursorGlowSpread, bar.width() + 2 * cursorGlowSpread,
                bar.height() + 2 * cursorGlowSpread),
            cursorWidth / 2, cursorWidth / 2);
    }
    // Shifting by the pad lines the unblurred shape up with the bar, which is drawn over it next.
    painter.drawImage(bar.topLeft() - QPointF(pad, pad), gaussianBlurred(glow, sigma));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(inputs_.color));
    painter.drawRoundedRect(bar, cursorWidth / 2, cursorWidth / 2);
}

void TextInputDialog::keyPressEvent(QKeyEvent* event)
{
    handleKey(event);
    // Not consumed: the overlay's own key handling sees the key too.
    event->ignore();
}

void TextInputDialog::inputMethodEvent(QInputMethodEvent* event)
{
    // Dead keys and input methods deliver their characters here, not as key presses.
    if (producesText(event->commitString())) {
        // Commits holding control characters are dropped whole. The composition is replaced by
        // each event, and an empty one clears it.
        text_ += event->commitString();
    }
    preedit_ = producesText(event->preeditString()) ? event->preeditString() : QString();
    event->accept();
    update();
    // Tells the input method the bar moved so its candidate window follows it.
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
}

QVariant TextInputDialog::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        // Reports input methods as enabled, places them at the bar and gives them the shown
        // annotation font.
        return true;
    case Qt::ImCursorRectangle:
        // The candidate window of an input method opens next to the bar.
        return cursorRect().toAlignedRect();
    case Qt::ImFont:
        return annotationFont(shownFontSize());
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TextInputDialog::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit();
        return;
    case Qt::Key_Escape:
        // Escape closes without reporting the text.
        if (onClose_) {
            onClose_();
        }
        return;
    case Qt::Key_Backspace:
        // Removes the last character of the committed text; the composition is untouched.
        if (!text_.isEmpty()) {
            text_.chop(1);
            update();
        }
        return;
    default:
        break;
    }
    // Other keys append their text only when it is typed text.
    if (producesText(event->text())) {
        text_ += event->text();
        update();
    }
}

void TextInputDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Whether the press started on the row is fixed here, and it decides for the whole gesture
    // whether moves drag the box.
    pressOnRow_ = rowRect().contains(event->position());
    gesture_.press(event->position());
}

void TextInputDialog::mouseMoveEvent(QMouseEvent* event)
{
    // The gesture reports a step only when a move counts as a drag; each step's delta shifts the
    // box.
    const auto step = gesture_.move(event->position());
    if (step && pressOnRow_) {
        currentPosition_ += step->delta;
        update();
    }
}

void TextInputDialog::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // A tap outside the row submits; a drag anywhere, or a tap on the row, does not.
    const bool wasDrag = gesture_.release();
    if (!wasDrag && !pressOnRow_) {
        submit();
    }
}

} // namespace pennoxa

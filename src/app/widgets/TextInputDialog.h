#pragma once

#include "models/DrawingDefaults.h"
#include "models/DrawingTool.h"
#include "widgets/DragGesture.h"

#include <QRgb>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace pennoxa {

// The in-place text entry box: it covers the whole canvas, draws the typed text with a blinking
// bar cursor where the user pressed, and can be dragged while typing. A tap anywhere outside the
// text commits it. Key events are handled and then passed on, so the overlay still sees them;
// composed characters (dead keys, input methods) arrive as input-method commits instead.
class TextInputDialog : public QWidget {
    Q_OBJECT

public:
    struct Inputs {
        QPointF position;
        QRgb color = initialDrawingColor;
        double fontSize = 48.0;
        DrawingTool tool = DrawingTool::text;
        std::optional<QString> initialText;
        std::optional<QString> editingId;
    };
    using SubmitCallback
        = std::function<void(const QString& text, QPointF position, const std::optional<QString>& editingId)>;

    TextInputDialog(const Inputs& inputs, SubmitCallback onSubmit, std::function<void()> onClose,
        QWidget* parent = nullptr);

    // The canvas hands new inputs on every rebuild.
    void setInputs(const Inputs& inputs);
    // Commits once: reports the text unless it is a blank new text, then closes.
    void submit();

    QString text() const { return text_; }
    // What an input method (or a dead key) is still composing; shown after the text, not yet typed.
    QString preeditText() const { return preedit_; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QPointF currentPosition() const { return currentPosition_; }
    // The size the text is shown at.
    double shownFontSize() const;
    double cursorOpacity() const;
    QVariantAnimation& cursorAnimation() { return cursorAnimation_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void handleKey(QKeyEvent* event);
    QRectF rowRect() const;
    QRectF cursorRect() const;
    void takeFocusAfterFrame();
    void discardComposition();
    QString shownText() const;

    Inputs inputs_;
    SubmitCallback onSubmit_;
    std::function<void()> onClose_;
    QPointF currentPosition_;
    QString text_;
    QString preedit_;
    bool submitted_ = false;
    QVariantAnimation cursorAnimation_;
    DragGesture gesture_;
    bool pressOnRow_ = false;
};

} // namespace pennoxa

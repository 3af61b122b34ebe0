#pragma once

#include "widgets/toolbar/PopupButton.h"

#include <QList>

#include <functional>
#include <optional>

namespace pennoxa {

// A swatch of the drawing colour; its popup offers the fixed colour grid and "More Colors", which
// opens the colour picker dialog.
class ColorSelectorButton : public PopupButton {
    Q_OBJECT

public:
    using DialogOpener = std::function<void(QRgb initial, std::function<void(std::optional<QRgb>)> done)>;

    explicit ColorSelectorButton(QWidget* parent = nullptr);

    void setColor(QRgb color);
    QRgb color() const { return color_; }
    void setOnColorSelected(std::function<void(QRgb)> callback) { onColorSelected_ = std::move(callback); }
    // Replaces the dialog "More Colors" opens (the toolbar variant of the colour picker by default).
    void setDialogOpener(DialogOpener opener) { openDialog_ = std::move(opener); }

    QSize sizeHint() const override { return { 42, 34 }; }

    // The swatch frame: width and colour.
    struct Border {
        qreal width;
        QColor color;
    };
    Border border() const;

    static const QList<QRgb>& gridColors();

protected:
    PopupSpec popupSpec() const override { return { 160, 340, -30, 12, 10 }; }
    PointerRules pointerRules() const override { return { false, false, false }; }
    QWidget* buildPopupContent() override;
    void popupRemoved() override { update(); }

    void paintEvent(QPaintEvent* event) override;

private:
    void choose(QRgb color);
    void openMoreColors();

    QRgb color_ = 0xFF000000;
    std::function<void(QRgb)> onColorSelected_;
    DialogOpener openDialog_;
};

} // namespace pennoxa

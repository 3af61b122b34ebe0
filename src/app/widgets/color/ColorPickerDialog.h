#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace pennoxa {

class ColorWheel;
class ModalLayer;
class ShadeRow;
class SwatchPalette;

// A modal card for choosing any colour: a wheel with a row of shades (and, in the settings
// variant, a palette of named swatches), a six-digit hexadecimal entry, Cancel and Select. It is
// shown inside the opener's window and reports the chosen colour, or none, exactly once when it
// is closed; a dialog taken down with its window reports nothing.
class ColorPickerDialog : public QWidget {
    Q_OBJECT

public:
    using Done = std::function<void(std::optional<QRgb>)>;
    using Swatches = QList<QPair<QRgb, QString>>;

    enum class PickerKind { palette = 0, wheel = 1 };

    static ColorPickerDialog* openToolbarVariant(
        QWidget* context, QRgb initialColor, bool isDark, QRgb accentColor, Done done);
    static ColorPickerDialog* openSettingsVariant(QWidget* context, const Swatches& customSwatches,
        QRgb initialColor, bool isDark, QRgb accentColor, const QString& title, Done done);

    ~ColorPickerDialog() override;

    QRgb workingColor() const { return working_; }
    QString hexText() const;
    PickerKind pickerKind() const { return kind_; }
    bool isSettingsVariant() const { return settingsVariant_; }

    void setPickerKind(PickerKind kind);
    void select();
    void cancel();

    QLineEdit* hexField() const { return hexField_; }
    ColorWheel* wheel() const { return wheel_; }
    ShadeRow* shadeRow() const { return shades_; }
    SwatchPalette* swatchPalette() const { return palette_; }
    QPushButton* selectButton() const { return selectButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Options {
        bool settingsVariant = false;
        QString title;
        Swatches swatches;
        QRgb initialColor = 0xFF000000;
        QRgb seed = 0xFF000000;
        bool isDark = false;
        QRgb accent = 0xFF22D3EE;
        Done done;
    };
    static ColorPickerDialog* open(QWidget* context, Options options);
    explicit ColorPickerDialog(Options options);

    QWidget* buildKindSwitch();
    QWidget* buildBottomRow();
    void pickerChanged(QRgb color, bool fromShades);
    void hexTyped(const QString& text);
    void hexSubmitted();
    void showWorkingColor();
    void finish(std::optional<QRgb> result);

    Options options_;
    bool settingsVariant_;
    QRgb working_;
    QRgb shadeBase_;
    PickerKind kind_;
    bool finished_ = false;
    QPointer<ModalLayer> layer_;
    QLineEdit* hexField_ = nullptr;
    ColorWheel* wheel_ = nullptr;
    ShadeRow* shades_ = nullptr;
    SwatchPalette* palette_ = nullptr;
    QStackedWidget* pickers_ = nullptr;
    QPushButton* paletteTab_ = nullptr;
    QPushButton* wheelTab_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace pennoxa

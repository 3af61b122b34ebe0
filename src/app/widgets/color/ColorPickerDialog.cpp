/*
 * Shows a colour-picking card inside a ModalLayer over a context widget and reports the chosen
 * colour, or none, through a done callback. The toolbar variant offers a wheel with a row of
 * shades; the settings variant adds a swatch palette and tabs that switch between the palette and
 * wheel pages. Every picker and the hex field feed working_, the colour Select reports, and
 * shadeBase_, the colour the shade row is built from. showWorkingColor then pushes these back to
 * all pickers so they agree. finish runs once, whichever of Select, Cancel or a dismissal of the
 * layer comes first: it hides the layer, schedules its deletion and calls done.
 */
#include "widgets/color/ColorPickerDialog.h"

#include "widgets/color/ColorRules.h"
#include "widgets/color/ColorWheel.h"
#include "widgets/color/ShadeRow.h"
#include "widgets/color/SwatchPalette.h"
#include "widgets/common/ModalLayer.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

constexpr int padding = 16;
constexpr int toolbarWidth = 300; // allowed: 280 to 320
constexpr int settingsWidth = 340; // allowed: 320 to 360
constexpr int toolbarMinHeight = 320;
constexpr int settingsMinHeight = 400;

// Formats a colour as a style-sheet rgba() with alpha as a fraction to three places, so an alpha
// of 0.45 prints as 0.450.
QString css(const QColor& color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF(), 0, 'f', 3);
}

// Takes only the accent's RGB and replaces its alpha with opacity.
QColor accentAt(QRgb accent, double opacity)
{
    QColor c = QColor::fromRgb(accent);
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

} // namespace

ColorPickerDialog* ColorPickerDialog::openToolbarVariant(
    QWidget* context, QRgb initialColor, bool isDark, QRgb accentColor, Done done)
{
    Options options;
    // The toolbar variant seeds its highlights from the starting colour and carries no swatches.
    options.title = QStringLiteral("Pick a Color");
    options.initialColor = initialColor;
    options.seed = initialColor;
    options.isDark = isDark;
    options.accent = accentColor;
    options.done = std::move(done);
    return open(context, std::move(options));
}

ColorPickerDialog* ColorPickerDialog::openSettingsVariant(QWidget* context, const Swatches& customSwatches,
    QRgb initialColor, bool isDark, QRgb accentColor, const QString& title, Done done)
{
    Options options;
    options.settingsVariant = true;
    options.title = title;
    options.swatches = customSwatches;
    options.initialColor = initialColor;
    // The settings variant seeds its highlights from the accent instead and shows the given
    // swatches.
    options.seed = accentColor;
    options.isDark = isDark;
    options.accent = accentColor;
    options.done = std::move(done);
    return open(context, std::move(options));
}

ColorPickerDialog* ColorPickerDialog::open(QWidget* context, Options options)
{
    // The dialog is created without a parent and handed to the layer. The guard makes the layer's
    // dismissal callback do nothing once the dialog has been deleted.
    auto* dialog = new ColorPickerDialog(std::move(options));
    QPointer<ColorPickerDialog> guard(dialog);
    dialog->layer_ = new ModalLayer(context, dialog, [guard] {
        if (guard) {
            guard->cancel();
        }
    });
    return dialog;
}

// The settings variant opens on the palette and the toolbar variant on the wheel; working_ and
// shadeBase_ both start at the initial colour.
ColorPickerDialog::ColorPickerDialog(Options options)
    : options_(std::move(options))
    , settingsVariant_(options_.settingsVariant)
    , working_(options_.initialColor)
    , shadeBase_(options_.initialColor)
    , kind_(settingsVariant_ ? PickerKind::palette : PickerKind::wheel)
{
    setObjectName(QStringLiteral("colorPickerDialog"));
    setAttribute(Qt::WA_NoSystemBackground);
    const bool dark = options_.isDark;
    const int width = settingsVariant_ ? settingsWidth : toolbarWidth;
    // Content width inside the padding: 268 for the toolbar variant, 308 for settings.
    const int inner = width - 2 * padding;
    setFixedWidth(width);
    setMinimumHeight(settingsVariant_ ? settingsMinHeight : toolbarMinHeight);

    // Its own theme of the requested brightness; selections and the caret follow the seed colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x2C, 0x2C, 0x2C) : QColor(Qt::white));
    pal.setColor(QPalette::WindowText, dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x42, 0x42, 0x42));
    pal.setColor(QPalette::Highlight, accentAt(options_.seed, 0.45));
    pal.setColor(QPalette::HighlightedText, dark ? QColor(Qt::white) : QColor(Qt::black));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(0);

    auto* heading = new QLabel(options_.title);
    heading->setObjectName(QStringLiteral("heading"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(dark ? "#EEEEEE" : "#424242"));
    layout->addWidget(heading);
    layout->addSpacing(12);

    if (settingsVariant_) {
        layout->addWidget(buildKindSwitch());
        layout->addSpacing(12);
    }

    auto* wheelPage = new QWidget;
    auto* wheelLayout = new QVBoxLayout(wheelPage);
    wheelLayout->setContentsMargins(0, 0, 0, 0);
    wheelLayout->setSpacing(8);
    wheel_ = new ColorWheel(180);
    wheelLayout->addWidget(wheel_, 0, Qt::AlignHCenter);
    constexpr int shadeSize = 40;
    constexpr int shadeSpacing = 4;
    shades_
        = new ShadeRow(shadeSize, shadeSpacing, qMax(1, (inner + shadeSpacing) / (shadeSize + shadeSpacing)));
    wheelLayout->addWidget(shades_, 0, Qt::AlignHCenter);
    wheelLayout->addStretch(1);
    // Wheel picks reset the shade base. Shade picks keep it, so the row stays derived from the
    // colour that produced it.
    connect(wheel_, &ColorWheel::colorPicked, this, [this](QRgb c) { pickerChanged(c, false); });
    connect(shades_, &ShadeRow::colorPicked, this, [this](QRgb c) { pickerChanged(c, true); });

    if (settingsVariant_) {
        // Page order, palette then wheel, has to match the integer values of PickerKind, which
        // setPickerKind uses as the page index.
        pickers_ = new QStackedWidget;
        auto* palettePage = new QWidget;
        auto* paletteLayout = new QVBoxLayout(palettePage);
        paletteLayout->setContentsMargins(0, 0, 0, 0);
        palette_ = new SwatchPalette(options_.swatches, 36, 6, inner);
        paletteLayout->addWidget(palette_);
        paletteLayout->addStretch(1);
        connect(palette_, &SwatchPalette::colorPicked, this, [this](QRgb c) { pickerChanged(c, false); });
        pickers_->addWidget(palettePage);
        pickers_->addWidget(wheelPage);
        layout->addWidget(pickers_, 1);
    } else {
        // The toolbar variant has no stacked widget, tabs or palette. setPickerKind and
        // showWorkingColor check for their absence.
        layout->addWidget(wheelPage, 1);
    }
    layout->addSpacing(16);
    layout->addWidget(buildBottomRow());

    // Runs after the bottom row exists, since hexField_ is created there. setText does not emit
    // textEdited, so hexTyped is not triggered.
    setPickerKind(kind_);
    showWorkingColor();
    hexField_->setText(hexDigits(working_));
}

ColorPickerDialog::~ColorPickerDialog()
{
    // Taken down with its window (the program quits): whoever opened it is being taken down too,
    // toolbar and settings window alike, so nobody is told; reporting "no colour" here would call
    // into widgets already deleted.
    finished_ = true;
}

QWidget* ColorPickerDialog::buildKindSwitch()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    paletteTab_ = new QPushButton(QStringLiteral("Palette"));
    wheelTab_ = new QPushButton(QStringLiteral("Wheel"));
    // Both tabs share the row equally; their look is set by setPickerKind.
    for (auto* tab : { paletteTab_, wheelTab_ }) {
        tab->setCursor(Qt::PointingHandCursor);
        tab->setFlat(true);
        layout->addWidget(tab, 1);
    }
    connect(paletteTab_, &QPushButton::clicked, this, [this] { setPickerKind(PickerKind::palette); });
    connect(wheelTab_, &QPushButton::clicked, this, [this] { setPickerKind(PickerKind::wheel); });
    return row;
}

QWidget* ColorPickerDialog::buildBottomRow()
{
    const bool dark = options_.isDark;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("hexBox"));
    box->setFixedSize(110, 36);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#hexBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                           .arg(dark ? "#424242" : "#F5F5F5", dark ? "#757575" : "#E0E0E0"));
    auto* boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 6, 0);
    boxLayout->setSpacing(2);
    auto* hash = new QLabel(QStringLiteral("#"));
    QFont hashFont = hash->font();
    hashFont.setPixelSize(13);
    hashFont.setWeight(QFont::DemiBold);
    hash->setFont(hashFont);
    hash->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(dark ? "#BDBDBD" : "#9E9E9E"));
    boxLayout->addWidget(hash);
    hexField_ = new QLineEdit;
    hexField_->setObjectName(QStringLiteral("hexField"));
    // Holds six hex digits; the hash sign is a separate label.
    hexField_->setMaxLength(6);
    hexField_->setFrame(false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    mono.setWeight(QFont::Medium);
    hexField_->setFont(mono);
    hexField_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; "
                                            "selection-background-color: %2; }")
                                 .arg(dark ? "#EEEEEE" : "#424242", css(accentAt(options_.seed, 0.45))));
    boxLayout->addWidget(hexField_, 1);
    // textEdited fires only for user edits, so the setText calls made for picker changes do not
    // loop back into hexTyped. Return parses the text again with the submit rules.
    connect(hexField_, &QLineEdit::textEdited, this, &ColorPickerDialog::hexTyped);
    connect(hexField_, &QLineEdit::returnPressed, this, &ColorPickerDialog::hexSubmitted);
    layout->addWidget(box);
    layout->addStretch(1);

    // Settings-variant buttons use 14-pixel text and toolbar ones 13.
    const int textSize = settingsVariant_ ? 14 : 13;
    const QColor hover = dark ? QColor(255, 255, 255, 20) : QColor(0, 0, 0, 14);
    const auto style = [&](const QColor& color) {
        return QStringLiteral(
            "QPushButton { color: %1; background: transparent; border: none; border-radius: 8px; "
            "padding: 8px 14px; font-size: %2px; font-weight: 600; }"
            "QPushButton:hover { background: %3; }")
            .arg(css(color))
            .arg(textSize)
            .arg(css(hover));
    };
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setStyleSheet(style(dark ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75)));
    selectButton_ = new QPushButton(QStringLiteral("Select"));
    selectButton_->setObjectName(QStringLiteral("selectButton"));
    // Select is coloured with the accent and Cancel with a grey.
    selectButton_->setStyleSheet(style(QColor::fromRgb(options_.accent)));
    for (auto* button : { cancelButton_, selectButton_ }) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(false);
    }
    connect(cancelButton_, &QPushButton::clicked, this, &ColorPickerDialog::cancel);
    connect(selectButton_, &QPushButton::clicked, this, &ColorPickerDialog::select);
    layout->addWidget(cancelButton_);
    layout->addSpacing(4);
    layout->addWidget(selectButton_);
    return row;
}

QString ColorPickerDialog::hexText() const
{
    return hexField_->text();
}

void ColorPickerDialog::setPickerKind(PickerKind kind)
{
    kind_ = kind;
    // The toolbar variant has no pages or tabs, so only the kind is recorded.
    if (!pickers_) {
        return;
    }
    pickers_->setCurrentIndex(static_cast<int>(kind));
    const bool dark = options_.isDark;
    const auto style = [&](bool selected) {
        // The selected tab gets the accent at 15 % opacity behind accent-coloured text at weight
        // 600; the other tab gets a grey background at weight 500.
        const QString background
            = selected ? css(accentAt(options_.accent, 0.15)) : (dark ? "#424242" : "#F5F5F5");
        const QString color
            = selected ? css(QColor::fromRgb(options_.accent)) : (dark ? "#BDBDBD" : "#757575");
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                              "padding: 8px 14px; font-size: 11px; font-weight: %3; }")
            .arg(background, color, selected ? "600" : "500");
    };
    paletteTab_->setStyleSheet(style(kind == PickerKind::palette));
    wheelTab_->setStyleSheet(style(kind == PickerKind::wheel));
}

void ColorPickerDialog::pickerChanged(QRgb color, bool fromShades)
{
    working_ = color;
    // Shade picks change only the working colour; the hex field shows every pick.
    if (!fromShades) {
        shadeBase_ = color;
    }
    hexField_->setText(hexDigits(color));
    showWorkingColor();
}

void ColorPickerDialog::hexTyped(const QString& text)
{
    // Text that yields no colour leaves working_ and shadeBase_ as they were. The field is never
    // rewritten here, so what the user typed stays intact.
    if (const auto color = colorFromTypedHex(text)) {
        working_ = *color;
        shadeBase_ = *color;
        showWorkingColor();
    }
}

void ColorPickerDialog::hexSubmitted()
{
    // The same on Return, using colorFromSubmittedHex on the field's current text.
    if (const auto color = colorFromSubmittedHex(hexField_->text())) {
        working_ = *color;
        shadeBase_ = *color;
        showWorkingColor();
    }
}

void ColorPickerDialog::showWorkingColor()
{
    wheel_->setSelectedColor(working_);
    // The shade row receives both its base and the working colour; the palette exists only in the
    // settings variant.
    shades_->setColors(shadeBase_, working_);
    if (palette_) {
        palette_->setSelectedColor(working_);
    }
}

void ColorPickerDialog::select()
{
    // Select reports working_ and Cancel reports none, both through the same single-run finish.
    finish(working_);
}

void ColorPickerDialog::cancel()
{
    finish(std::nullopt);
}

void ColorPickerDialog::finish(std::optional<QRgb> result)
{
    // Select followed by a dismissal, or a flag already set by the destructor, still leaves done
    // called at most once.
    if (finished_) {
        return;
    }
    finished_ = true;
    if (layer_) {
        layer_->hide();
        // The layer is hidden at once, while its deletion waits for the event loop, so it is not
        // deleted during this call.
        layer_->deleteLater();
    }
    if (options_.done) {
        // done runs after the layer is hidden; without a callback the card just closes.
        options_.done(result);
    }
}

void ColorPickerDialog::mousePressEvent(QMouseEvent* event)
{
    event->accept(); // presses on the card must not reach the dimmed layer behind it
}

void ColorPickerDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Paints a card with 16-pixel rounded corners in the Window colour; with no system background,
    // the corners outside the path stay unpainted.
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, palette().color(QPalette::Window));
}

} // namespace pennoxa

#include "widgets/settings/AppearanceTab.h"

#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pennoxa {

const QList<QRgb>& AppearanceTab::accentSwatches()
{
    // The first green is A3F635 on purpose; the colour grid's A3E635 is a different swatch.
    static const QList<QRgb> colors { 0xFFA3F635, 0xFFC084FC, 0xFF22D3EE, 0xFFFACC15, 0xFFFB7185, 0xFFFB923C,
        0xFF6B7280 };
    return colors;
}

AppearanceTab::AppearanceTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Appearance"));
    auto* card = new SettingsCard(look(), this);
    QVBoxLayout* inner = addPaddedBody(card);
    const QPointer<SettingsState> state = this->context().settings;

    addSection(inner, QStringLiteral("Theme"), QStringLiteral("Select your preferred theme"));
    theme_ = new SegmentedChoice({ { QStringLiteral("sun"), QStringLiteral("Light") },
                                     { QStringLiteral("moon"), QStringLiteral("Dark") },
                                     { QStringLiteral("device-desktop"), QStringLiteral("System") } },
        look());
    theme_->setObjectName(QStringLiteral("themeChoice"));
    inner->addWidget(theme_);
    connect(theme_, &SegmentedChoice::optionTapped, this, [state](int index) {
        if (state) {
            const AppThemeMode modes[] = { AppThemeMode::light, AppThemeMode::dark, AppThemeMode::system };
            state->setThemeMode(modes[index]);
        }
    });
    bind([this] { theme_->setSelected(static_cast<int>(settings().themeMode())); });
    inner->addSpacing(16);

    addSection(inner, QStringLiteral("Theme Color"), QStringLiteral("Choose your accent color"));
    auto* swatchRow = new QHBoxLayout;
    swatchRow->setSpacing(8);
    for (const QRgb color : accentSwatches()) {
        auto* swatch = new SwatchButton(color, 28, SwatchButton::RingStyle::contrast, look());
        swatchRow->addWidget(swatch);
        swatches_.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [state, color] {
            if (state) {
                state->setAccentColor(color);
            }
        });
    }
    swatchRow->addStretch(1);
    inner->addLayout(swatchRow);
    bind([this] {
        for (SwatchButton* swatch : std::as_const(swatches_)) {
            swatch->setSelected(swatch->color() == settings().accentColor());
        }
    });
    inner->addSpacing(16);

    addSection(
        inner, QStringLiteral("Toolbar Orientation"), QStringLiteral("Choose horizontal or vertical layout"));
    orientation_
        = new SegmentedChoice({ { QStringLiteral("arrows-vertical"), QStringLiteral("Vertical") },
                                  { QStringLiteral("arrows-horizontal"), QStringLiteral("Horizontal") } },
            look());
    orientation_->setObjectName(QStringLiteral("orientationChoice"));
    inner->addWidget(orientation_);
    connect(orientation_, &SegmentedChoice::optionTapped, this, [state](int index) {
        if (state) {
            state->setToolbarHorizontal(index == 1);
        }
    });
    bind([this] { orientation_->setSelected(settings().isToolbarHorizontal() ? 1 : 0); });

    layout->addWidget(card);
    layout->addStretch(1);
}

} // namespace pennoxa

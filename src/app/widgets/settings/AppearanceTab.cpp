/*
 * Builds the Appearance page as one card with three sections: a segmented theme choice, a row of
 * accent swatches and a segmented toolbar orientation choice. Each control is given a reader and a
 * writer on SettingsState, and they translate between the control's index or colour and the stored
 * setting.
 */
#include "widgets/settings/AppearanceTab.h"

#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace pennoxa {

// The list is built on the first call, and the returned reference stays valid for the rest of the
// program.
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
    addSection(inner, QStringLiteral("Theme"), QStringLiteral("Select your preferred theme"));
    theme_ = addChoice(
        inner, QStringLiteral("themeChoice"),
        { { QStringLiteral("sun"), QStringLiteral("Light") },
            { QStringLiteral("moon"), QStringLiteral("Dark") },
            { QStringLiteral("device-desktop"), QStringLiteral("System") } },
        [](const SettingsState& s) { return static_cast<int>(s.themeMode()); },
        [](SettingsState& s, int index) {
            // The index must be 0 to 2; the array follows the order of the three segments above.
            const AppThemeMode modes[] = { AppThemeMode::light, AppThemeMode::dark, AppThemeMode::system };
            s.setThemeMode(modes[index]);
        });
    inner->addSpacing(16);

    addSection(inner, QStringLiteral("Theme Color"), QStringLiteral("Choose your accent color"));
    swatches_ = addSwatchRow(inner, accentSwatches(), 28, 8, SwatchButton::RingStyle::contrast,
        &SettingsState::accentColor, &SettingsState::setAccentColor);
    inner->addSpacing(16);

    addSection(
        inner, QStringLiteral("Toolbar Orientation"), QStringLiteral("Choose horizontal or vertical layout"));
    orientation_ = addChoice(
        inner, QStringLiteral("orientationChoice"),
        { { QStringLiteral("arrows-vertical"), QStringLiteral("Vertical") },
            { QStringLiteral("arrows-horizontal"), QStringLiteral("Horizontal") } },
        [](const SettingsState& s) { return s.isToolbarHorizontal() ? 1 : 0; },
        [](SettingsState& s, int index) { s.setToolbarHorizontal(index == 1); });

    layout->addWidget(card);
    layout->addStretch(1);
}

} // namespace pennoxa

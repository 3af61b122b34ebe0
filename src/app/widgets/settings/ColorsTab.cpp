/*
 * Builds the Colors page: one card holding an editor for the default drawing colour and one for
 * the quick palette, and both offer the same swatch list in their picker. The bound refresh only
 * repaints the two editors, because they read their colours from the settings each time they
 * paint.
 */
#include "widgets/settings/ColorsTab.h"

#include "models/SettingsState.h"
#include "widgets/settings/PaletteEditors.h"
#include "widgets/settings/SettingsControls.h"

#include <QVBoxLayout>

namespace pennoxa {

ColorsTab::ColorsTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Colors"));
    auto* card = new SettingsCard(look(), this);
    QVBoxLayout* inner = addPaddedBody(card);
    addSection(inner, QStringLiteral("Default Color"),
        QStringLiteral("Click to change the default color on launch"));
    defaultEditor_ = new DefaultColorEditor(this->context(), paletteSwatchColors());
    defaultEditor_->setObjectName(QStringLiteral("defaultColorEditor"));
    inner->addWidget(defaultEditor_);
    inner->addSpacing(16);
    addSection(inner, QStringLiteral("Quick Palette"),
        QStringLiteral("Click to change colors in the quick palette"));
    paletteEditor_ = new QuickPaletteEditor(this->context(), paletteSwatchColors());
    paletteEditor_->setObjectName(QStringLiteral("quickPaletteEditor"));
    inner->addWidget(paletteEditor_);
    layout->addWidget(card);
    layout->addStretch(1);
    bind([this] {
        defaultEditor_->update();
        paletteEditor_->update();
    });
}

} // namespace pennoxa

/*
 * Builds the Blur page: an intensity card with a five-step slider and a percentage label, then a
 * card of four switches for how blur regions behave. Moving the slider writes a new privacy effect
 * to the settings and to the workspace. The bound refresh goes the other way, reading the stored
 * sigma back into the slider, label and colours with the slider's signals blocked, so the two
 * directions do not feed each other.
 */
#include "widgets/settings/BlurTab.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsTabRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace pennoxa {

BlurTab::BlurTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Blur Properties"));
    auto* card = new SettingsCard(look(), this);
    QVBoxLayout* inner = addPaddedBody(card, 16, -1);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(roleLabel(QStringLiteral("Intensity"), "section"));
    titleRow->addStretch(1);
    percent_ = roleLabel(QString(), "accent");
    titleRow->addWidget(percent_);
    inner->addLayout(titleRow);
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setObjectName(QStringLiteral("blurIntensity"));
    // Five positions, 0 to 4; blurSigmaAt maps a position to a sigma and blurIntensityPosition
    // maps a sigma back to a position.
    slider_->setRange(0, 4);
    slider_->setPageStep(1);
    slider_->setTickPosition(QSlider::TicksBelow);
    inner->addWidget(slider_);
    // The guarded pointers let the handler skip everything when the settings object is gone, and
    // skip only the workspace push when the workspace is gone.
    const QPointer<SettingsState> state = this->context().settings;
    const QPointer<MultiWorkspaceState> workspace = this->context().workspace;
    connect(slider_, &QSlider::valueChanged, this, [state, workspace](int position) {
        if (!state) {
            return;
        }
        // The new effect is the stored one passed through copyWith with the sigma for this
        // position, and the same value then goes to both places.
        const PrivacyEffect effect = state->privacyEffect().copyWith(blurSigmaAt(position));
        state->setPrivacyEffect(effect);
        if (workspace) {
            workspace->setPrivacyEffect(effect);
        }
    });
    bind([this] {
        const int position = blurIntensityPosition(settings().privacyEffect().sigma);
        // Without the blocker, setValue would emit valueChanged and the handler above would write
        // the effect straight back to the settings and the workspace.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(position);
        percent_->setText(blurIntensityLabel(position));
        slider_->setStyleSheet(
            QStringLiteral("QSlider::handle:horizontal { background: %1; width: 16px; margin: -6px 0; "
                           "border-radius: 8px; }"
                           "QSlider::sub-page:horizontal { background: %1; border-radius: 2px; }"
                           "QSlider::groove:horizontal { background: %2; height: 4px; border-radius: 2px; }")
                .arg(QColor::fromRgba(look().accent).name(), look().divider().name()));
    });
    layout->addWidget(card);
    layout->addSpacing(12);

    addHeading(layout, QStringLiteral("Blur Behavior"));
    auto* behaviour = new SettingsCard(look(), this);
    addSwitch(behaviour, QStringLiteral("Clear blur on minimize"),
        QStringLiteral("Clear all blur regions when collapsing the toolbar"),
        &SettingsState::blurClearOnMinimize, &SettingsState::setBlurClearOnMinimize);
    addSwitch(behaviour, QStringLiteral("Allow Undo/Redo tool"),
        QStringLiteral("Include blur regions in the undo/redo history stack"),
        &SettingsState::blurAllowUndoRedo, &SettingsState::setBlurAllowUndoRedo);
    addSwitch(behaviour, QStringLiteral("Allow Eraser tool"),
        QStringLiteral("Allow the eraser tool to delete blur regions"), &SettingsState::blurAllowEraser,
        &SettingsState::setBlurAllowEraser);
    addSwitch(behaviour, QStringLiteral("Allow Clear All tool"),
        QStringLiteral("Delete blur regions when using the trash can tool"),
        &SettingsState::blurAllowClearAll, &SettingsState::setBlurAllowClearAll);
    layout->addWidget(behaviour);
    layout->addStretch(1);
}

// Returns whatever the last refresh wrote to the label, not a value computed from the slider's
// current position.
QString BlurTab::intensityText() const
{
    return percent_->text();
}

} // namespace pennoxa

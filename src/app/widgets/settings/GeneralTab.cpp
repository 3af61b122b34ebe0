/*
 * Builds the General page: a card of on/off preferences generated from a table, then a reset
 * button that trades places with an inline confirmation box. Reset shows the box; Cancel, or a
 * press on the box's background, hides it; Confirm resets the settings and the workspace, then
 * hides it. showConfirmation is the one place that switches between the button and the box and
 * records which of them is showing.
 */
#include "widgets/settings/GeneralTab.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

// One table row: the switch's label and description, plus the SettingsState getter and setter it
// uses through member-function pointers.
struct PreferenceSwitch {
    const char* label;
    const char* description;
    bool (SettingsState::*read)() const;
    void (SettingsState::*write)(bool);
};

// clang-format off
const PreferenceSwitch preferenceSwitches[] = {
    { "Remember content after exit", "Restore drawings on next launch",
      &SettingsState::rememberContentAfterExit, &SettingsState::setRememberContentAfterExit },
    { "Clear annotations when toolbar is minimized", "Auto-clear all drawings when collapsing the toolbar",
      &SettingsState::clearAnnotationsOnMinimize, &SettingsState::setClearAnnotationsOnMinimize },
    { "Show cursor highlight", "Display a pulsing ring around the cursor",
      &SettingsState::cursorIndicatorEnabled, &SettingsState::setCursorIndicatorEnabled },
    { "Stylus barrel button erases", "Hold the pen button while drawing to erase",
      &SettingsState::stylusButtonEraser, &SettingsState::setStylusButtonEraser },
    { "Inverted stylus erases", "Flip the pen upside-down to use as an eraser",
      &SettingsState::invertedStylusEraser, &SettingsState::setInvertedStylusEraser },
    { "Mouse wheel selects from tool groups", "Scroll to cycle freehand, shapes, widths",
      &SettingsState::mouseWheelToolGroup, &SettingsState::setMouseWheelToolGroup },
    { "Use separate stroke width per tool", "Freehand, highlighter, text, shapes, and laser keep different widths",
      &SettingsState::useSeparateStrokeWidths, &SettingsState::setUseSeparateStrokeWidths },
    { "Start on system login", "Launch Pennoxa when you log in",
      &SettingsState::startOnLogin, &SettingsState::setStartOnLogin },
    { "Send crash data to Pennoxa", "Help improve stability with anonymous reports",
      &SettingsState::sendCrashData, &SettingsState::setSendCrashData },
    { "Check for updates on startup", "Automatically look for new versions",
      &SettingsState::checkForUpdatesOnStartup, &SettingsState::setCheckForUpdatesOnStartup },
};
// clang-format on

// The rounded box that stands in for the reset button while the user confirms.
class ConfirmationBox : public QWidget {
public:
    ConfirmationBox(const SettingsLook& look, QWidget* parent)
        : QWidget(parent)
        , look_(look)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor danger = look_.danger();
        // The fill is the danger colour at alpha 20 of 255, a light tint, and the outline is the
        // full danger colour.
        paintCard(painter, rect(), 10, QColor(danger.red(), danger.green(), danger.blue(), 20), danger);
    }

private:
    const SettingsLook& look_;
};

} // namespace

GeneralTab::GeneralTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    addHeading(layout, QStringLiteral("Preferences"));
    auto* card = new SettingsCard(look(), this);
    // One switch per table row, in table order; a new row needs only a getter and a setter with
    // these signatures.
    for (const PreferenceSwitch& entry : preferenceSwitches) {
        addSwitch(card, QString::fromUtf8(entry.label), QString::fromUtf8(entry.description), entry.read,
            entry.write);
    }
    layout->addWidget(card);
    layout->addSpacing(12);

    resetButton_ = new FlatButton(QStringLiteral("Reset to Default Settings"), FlatButton::Style::outline,
        look().danger(), look(), this);
    connect(resetButton_, &QAbstractButton::clicked, this, [this] { showConfirmation(true); });
    layout->addWidget(resetButton_);

    confirmation_ = new ConfirmationBox(look(), this);
    // The tab filters the box's own events so that eventFilter can dismiss it on a background
    // press.
    confirmation_->installEventFilter(this);
    auto* box = new QVBoxLayout(confirmation_);
    box->setContentsMargins(16, 14, 16, 14);
    auto* question = roleLabel(QStringLiteral("Are you sure? This cannot be undone."), "label");
    question->setAlignment(Qt::AlignCenter);
    box->addWidget(question);
    auto* buttons = new QHBoxLayout;
    // Both buttons are created without a parent; adding their layout to the box's layout reparents
    // them to the box.
    cancelButton_
        = new FlatButton(QStringLiteral("Cancel"), FlatButton::Style::neutral, look().text(), look());
    confirmButton_
        = new FlatButton(QStringLiteral("Confirm Reset"), FlatButton::Style::filled, look().danger(), look());
    buttons->addWidget(cancelButton_);
    buttons->addWidget(confirmButton_);
    box->addLayout(buttons);
    connect(cancelButton_, &QAbstractButton::clicked, this, [this] { showConfirmation(false); });
    connect(confirmButton_, &QAbstractButton::clicked, this, [this] { confirmReset(); });
    layout->addWidget(confirmation_);
    // The box starts hidden, so the page opens with the reset button showing.
    confirmation_->hide();
    layout->addStretch(1);
}

// Shows exactly one of the reset button and the confirmation box, and keeps confirmationShown_ in
// step with that.
void GeneralTab::showConfirmation(bool shown)
{
    confirmationShown_ = shown;
    resetButton_->setVisible(!shown);
    confirmation_->setVisible(shown);
}

void GeneralTab::confirmReset()
{
    // The guard is taken before the reset so the check below can tell whether this tab survived
    // it.
    const QPointer<GeneralTab> self(this);
    const QPointer<SettingsState> state = context().settings;
    if (state) {
        state->resetFactoryDefaults();
    }
    // The reset notified every listener; the window may have been closed by one of them.
    if (!self) {
        return;
    }
    // The workspace is reset only after the settings reset, and only when the tab still exists.
    if (context().workspace) {
        context().workspace->resetToDefaults();
    }
    showConfirmation(false);
}

bool GeneralTab::eventFilter(QObject* watched, QEvent* event)
{
    // A tap in the box outside its buttons dismisses it, like "Cancel".
    if (watched == confirmation_ && event->type() == QEvent::MouseButtonPress) {
        // Returning true consumes the press, so the box does nothing further with it.
        showConfirmation(false);
        return true;
    }
    return SettingsTabPage::eventFilter(watched, event);
}

} // namespace pennoxa

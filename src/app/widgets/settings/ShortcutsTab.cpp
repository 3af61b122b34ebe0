/*
 * Builds the Shortcuts page: one recorder row per configured shortcut, each stacked over a hidden
 * error label inside one card, and the card sits in a scrolling list. Row signals write back to
 * the settings state by action name. The bound sync pushes the state's current shortcuts into the
 * rows that already exist. Rows and error labels are both looked up by action, which is how row
 * and setErrors find their targets.
 */
#include "widgets/settings/ShortcutsTab.h"

#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/ShortcutRecorderRow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace pennoxa {

ShortcutsTab::ShortcutsTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Shortcuts"), 6);
    layout->addWidget(roleLabel(QStringLiteral("Click on a shortcut to record"), "note"));

    // The holder keeps each row and its error label together as a single card row, so showing an
    // error grows only that row.
    auto* card = new SettingsCard(look());
    for (const ShortcutConfig& shortcut : settings().shortcuts()) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setSpacing(0);
        auto* row = new ShortcutRecorderRow(shortcut, look(), holder);
        row->setObjectName(QStringLiteral("shortcut_") + shortcut.action);
        holderLayout->addWidget(row);
        auto* error = roleLabel(QString(), "error", holder);
        error->setContentsMargins(16, 0, 16, 6);
        error->setWordWrap(true);
        error->hide();
        holderLayout->addWidget(error);
        errorLabels_.insert(shortcut.action, error);
        card->addRow(holder);
        rows_.append(row);

        // Copied for each iteration and captured with a guarded pointer, so the lambdas do nothing
        // once the settings state is gone.
        const QString action = shortcut.action;
        const QPointer<SettingsState> state = this->context().settings;
        connect(row, &ShortcutRecorderRow::recorded, this, [state, action](const QString& keyCombo) {
            if (state) {
                state->setShortcut(action, keyCombo);
            }
        });
        connect(row, &ShortcutRecorderRow::cleared, this, [state, action] {
            if (state) {
                state->clearShortcut(action);
            }
        });
        // The recording state is forwarded only when the context supplies a callback.
        connect(row, &ShortcutRecorderRow::recordingChanged, this, [this](bool recording) {
            if (this->context().onRecordingChanged) {
                this->context().onRecordingChanged(recording);
            }
        });
    }
    QVBoxLayout* list = addScrollingList(layout);
    list->addWidget(card);
    list->addStretch(1);

    bind([this] { syncRows(); });
}

// Matches rows to the state's list by action. A row whose action is no longer listed keeps what it
// last showed. No rows are added or removed here.
void ShortcutsTab::syncRows()
{
    const QList<ShortcutConfig>& shortcuts = settings().shortcuts();
    for (ShortcutRecorderRow* row : std::as_const(rows_)) {
        for (const ShortcutConfig& shortcut : shortcuts) {
            if (shortcut.action == row->shortcut().action) {
                row->setShortcut(shortcut);
                break;
            }
        }
    }
}

// Linear search by action; returns null when no row has that action.
ShortcutRecorderRow* ShortcutsTab::row(const QString& action) const
{
    for (ShortcutRecorderRow* row : rows_) {
        if (row->shortcut().action == action) {
            return row;
        }
    }
    return nullptr;
}

// Every label is rewritten, so an action absent from the map has any earlier error cleared and
// hidden. For example, an entry for action "x" with text "taken" shows "Failed to register
// shortcut for x: taken".
void ShortcutsTab::setErrors(const QHash<QString, QString>& errors)
{
    for (auto it = errorLabels_.cbegin(); it != errorLabels_.cend(); ++it) {
        const QString error = errors.value(it.key());
        // The same words the diagnostic line uses, so a user can search for them.
        it.value()->setText(error.isEmpty()
                ? QString()
                : QStringLiteral("Failed to register shortcut for %1: %2").arg(it.key(), error));
        it.value()->setVisible(!error.isEmpty());
    }
}

// Empty for an unknown action and for a hidden label, so text left behind from an earlier error is
// never reported.
QString ShortcutsTab::errorText(const QString& action) const
{
    const QLabel* label = errorLabels_.value(action);
    return label != nullptr && !label->isHidden() ? label->text() : QString();
}

} // namespace pennoxa

#pragma once

#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

class ShortcutRecorderRow;

// One recorder row per configured shortcut; only the list scrolls.
class ShortcutsTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit ShortcutsTab(SettingsContext context, QWidget* parent = nullptr);

    ShortcutRecorderRow* row(const QString& action) const;
    // Registration failures by action; a row with one shows it below itself.
    void setErrors(const QHash<QString, QString>& errors);
    QString errorText(const QString& action) const;

private:
    void syncRows();

    QList<ShortcutRecorderRow*> rows_;
    QHash<QString, QLabel*> errorLabels_;
};

} // namespace pennoxa

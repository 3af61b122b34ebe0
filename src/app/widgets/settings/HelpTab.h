#pragma once

#include "widgets/settings/SettingsTabPage.h"

class QAbstractButton;

namespace pennoxa {

// Four cards that open the help pages in the browser.
class HelpTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit HelpTab(SettingsContext context, QWidget* parent = nullptr);

    const QList<QAbstractButton*>& cards() const { return cards_; }

private:
    QList<QAbstractButton*> cards_;
};

} // namespace pennoxa

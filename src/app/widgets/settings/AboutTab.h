#pragma once

#include "widgets/settings/SettingsTabPage.h"

class QAbstractButton;

namespace pennoxa {

// Product name, version, maker, links and the licences of what Pennoxa is built with.
class AboutTab : public SettingsTabPage {
    Q_OBJECT

public:
    static QString versionText(); // "Version " and the version of this build

    explicit AboutTab(SettingsContext context, QWidget* parent = nullptr);

    const QList<QAbstractButton*>& links() const { return links_; }

private:
    QList<QAbstractButton*> links_;
};

} // namespace pennoxa

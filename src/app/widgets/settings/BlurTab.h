#pragma once

#include "widgets/settings/SettingsTabPage.h"

class QSlider;

namespace pennoxa {

// Privacy-effect intensity and how blur regions behave with the editing tools.
class BlurTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit BlurTab(SettingsContext context, QWidget* parent = nullptr);

    QSlider* slider() const { return slider_; }
    QString intensityText() const;

private:
    QSlider* slider_ = nullptr;
    QLabel* percent_ = nullptr;
};

} // namespace pennoxa

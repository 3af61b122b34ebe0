#pragma once

#include "widgets/toolbar/PopupButton.h"

#include <functional>

namespace pennoxa {

// The gear at the end of the tools; its popup opens the settings window on a tab, hides the app or
// quits it.
class SettingsButton : public PopupButton {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(int)> onOpenSettingsTab;
        std::function<void()> onHide;
        std::function<void()> onQuit;
    };

    explicit SettingsButton(QWidget* parent = nullptr);

    void setActions(Actions actions) { actions_ = std::move(actions); }
    QSize sizeHint() const override { return { 42, 34 }; }

protected:
    PopupSpec popupSpec() const override { return { 180, 220, -4, 10, 8 }; }
    PointerRules pointerRules() const override { return { false, true, true }; }
    QWidget* buildPopupContent() override;

    void paintEvent(QPaintEvent* event) override;

private:
    Actions actions_;
};

} // namespace pennoxa

/*
 * Declares the General settings page. It tracks whether the reset confirmation is showing and
 * keeps the reset, Cancel and Confirm buttons, so callers can read that state and reach each
 * button.
 */
#pragma once

#include "widgets/settings/SettingsTabPage.h"

namespace pennoxa {

// Preferences switches and the factory reset with its confirmation.
class GeneralTab : public SettingsTabPage {
    Q_OBJECT

public:
    explicit GeneralTab(SettingsContext context, QWidget* parent = nullptr);

    bool isConfirmationShown() const { return confirmationShown_; }
    FlatButton* resetButton() const { return resetButton_; }
    FlatButton* cancelButton() const { return cancelButton_; }
    FlatButton* confirmButton() const { return confirmButton_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showConfirmation(bool shown);
    void confirmReset();

    // Set only by showConfirmation, together with the visibility of the button and the box.
    bool confirmationShown_ = false;
    FlatButton* resetButton_ = nullptr;
    QWidget* confirmation_ = nullptr;
    FlatButton* cancelButton_ = nullptr;
    FlatButton* confirmButton_ = nullptr;
};

} // namespace pennoxa

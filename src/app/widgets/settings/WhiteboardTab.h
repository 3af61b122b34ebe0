/*
 * Declares the whiteboard settings page and the accessors that expose its swatches, its refresh
 * button and the display widgets it rebuilds.
 */
#pragma once

#include "platform/DisplayInfoFacility.h"
#include "widgets/settings/SettingsTabPage.h"

class QCheckBox;

namespace pennoxa {

// The whiteboard colour and the displays whiteboard mode covers.
class WhiteboardTab : public SettingsTabPage {
    Q_OBJECT

public:
    static const QList<QRgb>& whiteboardSwatches();

    explicit WhiteboardTab(SettingsContext context, QWidget* parent = nullptr);

    const QList<SwatchButton*>& swatches() const { return swatches_; }
    IconButton* refreshButton() const { return refresh_; }
    SwitchRow* allDisplaysRow() const { return allDisplays_; }
    const QList<QCheckBox*>& displayBoxes() const { return displayBoxes_; }
    QString noteText() const;

private:
    void rebuildDisplays();

    QList<SwatchButton*> swatches_;
    IconButton* refresh_ = nullptr;
    QVBoxLayout* displaysLayout_ = nullptr;
    // Replaced on every rebuild, with the old box deleted later.
    QWidget* displaysBox_ = nullptr;
    // Null unless the last rebuild found two or more displays.
    SwitchRow* allDisplays_ = nullptr;
    QList<QCheckBox*> displayBoxes_;
    // Null unless the last rebuild found exactly one display.
    QLabel* note_ = nullptr;
};

} // namespace pennoxa

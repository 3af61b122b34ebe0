#pragma once

#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsLook.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace pennoxa {

class MultiMonitorService;
class MultiWorkspaceState;
class SettingsState;

// What every tab of the settings window works with.
struct SettingsContext {
    QPointer<SettingsState> settings;
    QPointer<MultiWorkspaceState> workspace;
    const SettingsLook* look = nullptr;
    const MultiMonitorService* displays = nullptr;
    std::function<void()> onDialogOpened;
    std::function<void()> onDialogClosed;
    std::function<void(bool)> onRecordingChanged; // a shortcut row started or stopped recording
};

// One tab's content. Controls are bound to their setting once; sync() shows the current values,
// and runs on every notification of the settings.
class SettingsTabPage : public QWidget {
    Q_OBJECT

public:
    SettingsTabPage(SettingsContext context, QWidget* parent = nullptr);

    void sync();

protected:
    SettingsState& settings() const { return *context_.settings; }
    const SettingsLook& look() const { return *context_.look; }
    const SettingsContext& context() const { return context_; }

    // Runs on every sync().
    void bind(std::function<void()> syncer) { syncers_.push_back(std::move(syncer)); }
    SwitchRow* addSwitch(SettingsCard* card, const QString& label, const QString& description,
        std::function<bool(const SettingsState&)> read, std::function<void(SettingsState&, bool)> write);
    // A segmented choice bound to a setting: a tap writes the option's index, read() selects one.
    SegmentedChoice* addChoice(QVBoxLayout* layout, const QString& objectName,
        QList<SegmentedChoice::Option> options, std::function<int(const SettingsState&)> read,
        std::function<void(SettingsState&, int)> write);
    // A row of colour swatches bound to a setting: a click writes its colour, and the swatch of the
    // colour read() gives is marked.
    QList<SwatchButton*> addSwatchRow(QVBoxLayout* layout, const QList<QRgb>& colors, int diameter,
        int spacing, SwatchButton::RingStyle ring, std::function<QRgb(const SettingsState&)> read,
        std::function<void(SettingsState&, QRgb)> write);
    QLabel* addHeading(QVBoxLayout* layout, const QString& text);
    // The page's column, starting with its heading.
    QVBoxLayout* addPageColumn(const QString& heading, int spacing = 8);
    // The card's body padded as every tab pads it; a negative spacing keeps the style's.
    static QVBoxLayout* addPaddedBody(SettingsCard* card, int bottom = 16, int spacing = 4);
    // A list that scrolls vertically and fills the rest of the page; returns the list's column.
    QVBoxLayout* addScrollingList(QVBoxLayout* page);
    // A section title with its grey description.
    void addSection(QVBoxLayout* layout, const QString& title, const QString& description);

private:
    SettingsContext context_;
    std::vector<std::function<void()>> syncers_;
};

} // namespace pennoxa

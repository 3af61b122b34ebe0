#pragma once

#include "widgets/settings/SettingsTabPage.h"

#include <optional>

class QLabel;

namespace pennoxa {

// Where screenshots go: the clipboard or a folder picked with the folder picker.
class ScreenshotTab : public SettingsTabPage {
    Q_OBJECT

public:
    // Shows a folder picker and calls back once with the folder, or none when cancelled.
    using FolderPicker = std::function<void(
        QWidget* parent, const QString& start, std::function<void(std::optional<QString>)> done)>;
    static FolderPicker systemFolderPicker();

    explicit ScreenshotTab(SettingsContext context, QWidget* parent = nullptr);

    void setFolderPicker(FolderPicker picker) { picker_ = std::move(picker); }
    void browse(); // as the "Browse" button does
    bool isFolderSectionShown() const;
    QString shownPath() const;
    SegmentedChoice* modeChoice() const { return mode_; }
    FlatButton* browseButton() const { return browse_; }

private:
    SegmentedChoice* mode_ = nullptr;
    QWidget* folderSection_ = nullptr;
    QLabel* pathLabel_ = nullptr;
    QString fullPathText_;
    FlatButton* browse_ = nullptr;
    bool pickerOpen_ = false;
    FolderPicker picker_;
};

} // namespace pennoxa

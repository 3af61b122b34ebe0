/*
 * Builds the Screenshot Storage settings page: a clipboard or folder choice, a folder row showing
 * the chosen path with a Browse button, and two switches, all writing to SettingsState through the
 * SettingsTabPage helpers. The callback given to bind reads the settings to show or hide the
 * folder row and refresh the path text, so what is shown follows the state rather than the
 * widgets' own history. Browse runs a replaceable FolderPicker, by default a non-modal Qt
 * directory dialog, and writes only a non-empty picked folder back to the settings. The
 * pickerOpen_ flag blocks a second picker while one is up, and the context's dialog-opened and
 * dialog-closed hooks are called around it.
 */
#include "widgets/settings/ScreenshotTab.h"

#include "models/SettingsState.h"
#include "platform/Log.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsTabRules.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <exception>
#include <memory>
#include <utility>

namespace pennoxa {

namespace {

// The path box elides the middle of a long folder so both ends stay readable.
class PathLabel : public QLabel {
public:
    using QLabel::QLabel;

    // Keeps the unelided text so later resizes elide from the whole path rather than from an
    // already shortened one; the tooltip always carries the whole path.
    void setFullText(const QString& text)
    {
        full_ = text;
        setToolTip(text);
        elide();
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // The base class applies the new size first, because width() feeds the elision width.
        QLabel::resizeEvent(event);
        elide();
    }

private:
    // Elides to the label width less 4 pixels, never below 40: at width 300 the text is cut to 296
    // pixels, at width 20 it is still cut to 40.
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(40, width() - 4))); }

    QString full_;
};

} // namespace

// The done callback sits in a shared pointer and is emptied by std::exchange on first use, so
// across the fileSelected and finished signals it runs at most once; a cancel emits only finished
// and reports nullopt.
ScreenshotTab::FolderPicker ScreenshotTab::systemFolderPicker()
{
    return [](QWidget* parent, const QString& start, std::function<void(std::optional<QString>)> done) {
        // A Qt dialog, transient for the overlay, so the window manager keeps it above it.
        auto* dialog = new QFileDialog(
            parent ? parent->window() : nullptr, QStringLiteral("Choose Screenshot Folder"), start);
        // The dialog frees itself when closed, and both connections use it as context, so they are
        // dropped along with it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        dialog->setWindowModality(Qt::NonModal);
        auto once = std::make_shared<std::function<void(std::optional<QString>)>>(std::move(done));
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [once](const QString& folder) {
            if (*once) {
                std::exchange(*once, {})(folder);
            }
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [once](int) {
            if (*once) {
                std::exchange(*once, {})(std::nullopt);
            }
        });
        // open() shows the dialog without blocking, so the picker returns at once and the result
        // arrives only through done.
        dialog->open();
    };
}

// Starts with the system picker; setFolderPicker can replace it before browse is called.
ScreenshotTab::ScreenshotTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
    , picker_(systemFolderPicker())
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Screenshot Storage"));
    auto* card = new SettingsCard(look(), this);
    auto* modeBox = new QWidget;
    auto* inner = new QVBoxLayout(modeBox);
    inner->setContentsMargins(16, 12, 16, 12);
    inner->setSpacing(4);

    addSection(inner, QStringLiteral("Storage Mode"), QStringLiteral("Choose where screenshots are saved"));
    // Index 1 means folder and any other index clipboard, and only folder mode reads back as 1, so
    // the option order must keep folder second.
    mode_ = addChoice(
        inner, QStringLiteral("storageModeChoice"),
        { { QStringLiteral("clipboard"), QStringLiteral("Clipboard") },
            { QStringLiteral("folder"), QStringLiteral("Folder") } },
        [](const SettingsState& s) {
            return s.screenshotOutputMode() == ScreenshotOutputMode::folder ? 1 : 0;
        },
        [](SettingsState& s, int index) {
            s.setScreenshotOutputMode(
                index == 1 ? ScreenshotOutputMode::folder : ScreenshotOutputMode::clipboard);
        });

    // The folder block lives inside the mode box, so it shares the card row, and hiding it removes
    // the whole Save Location block.
    folderSection_ = new QWidget;
    auto* folder = new QVBoxLayout(folderSection_);
    folder->setContentsMargins(0, 12, 0, 0);
    folder->setSpacing(4);
    addSection(
        folder, QStringLiteral("Save Location"), QStringLiteral("Directory where screenshots are saved"));
    auto* pathRow = new QHBoxLayout;
    auto* pathLabel = new PathLabel;
    pathLabel->setProperty("role", QStringLiteral("label"));
    pathLabel->setObjectName(QStringLiteral("screenshotPathBox"));
    pathLabel->setMinimumHeight(36);
    pathLabel->setContentsMargins(10, 0, 10, 0);
    // An Ignored horizontal policy lets the layout shrink the label below its text width, so a
    // long path is elided instead of widening the card.
    pathLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pathLabel_ = pathLabel;
    pathRow->addWidget(pathLabel_, 1);
    browse_ = new FlatButton(
        QStringLiteral("Browse"), FlatButton::Style::outline, QColor::fromRgba(look().accent), look());
    browse_->setObjectName(QStringLiteral("browseButton"));
    pathRow->addWidget(browse_);
    folder->addLayout(pathRow);
    inner->addWidget(folderSection_);
    connect(browse_, &QAbstractButton::clicked, this, &ScreenshotTab::browse);
    card->addRow(modeBox);

    addSwitch(card, QStringLiteral("Show screenshot preview"),
        QStringLiteral("Display a thumbnail popup after saving a screenshot"),
        &SettingsState::autoOpenScreenshotPreview, &SettingsState::setAutoOpenScreenshotPreview);
    addSwitch(card, QStringLiteral("Show screenshot snackbar"),
        QStringLiteral("Show a notification bar after taking a screenshot"),
        &SettingsState::showScreenshotSnackbar, &SettingsState::setShowScreenshotSnackbar);
    layout->addWidget(card);
    layout->addStretch(1);

    bind([this] {
        const bool toFolder = settings().screenshotOutputMode() == ScreenshotOutputMode::folder;
        // Switching to the clipboard only hides the folder; the chosen folder is kept.
        folderSection_->setVisible(toFolder);
        const auto& path = settings().screenshotPath();
        // With no saved path a Downloads default text is shown; browse likewise starts from the
        // system Downloads folder in that case.
        fullPathText_ = path ? displayPath(*path) : QStringLiteral("~/Downloads (default)");
        // The cast holds because pathLabel_ is set only here, from the PathLabel built above.
        static_cast<PathLabel*>(pathLabel_)->setFullText(fullPathText_);
        // The colours are reapplied on every bind run, so they track the current look.
        pathLabel_->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 8px;")
                                      .arg(look().surface().name(), look().border().name()));
    });
}

bool ScreenshotTab::isFolderSectionShown() const
{
    // isHidden reflects only the flag set in bind, so the result holds even while the tab itself
    // is off screen.
    return !folderSection_->isHidden();
}

QString ScreenshotTab::shownPath() const
{
    // The whole path text, not the elided text the label shows.
    return fullPathText_;
}

void ScreenshotTab::browse()
{
    // A second click while a picker is open does nothing, and so does a call with no picker set.
    if (pickerOpen_ || !picker_) {
        return;
    }
    pickerOpen_ = true;
    if (context().onDialogOpened) {
        context().onDialogOpened();
    }
    // The callback may run after the tab or the settings are gone: the flag is reset only if the
    // tab lives, the path written only if the state lives, and the closed hook is copied by value.
    const QPointer<ScreenshotTab> self(this);
    const QPointer<SettingsState> state = context().settings;
    const auto onDialogClosed = context().onDialogClosed;
    const QString start = state && state->screenshotPath()
        ? *state->screenshotPath()
        : QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    try {
        picker_(this, start, [self, state, onDialogClosed](std::optional<QString> folder) {
            if (self) {
                self->pickerOpen_ = false;
            }
            if (onDialogClosed) {
                onDialogClosed();
            }
            // A cancelled or empty result leaves the saved path unchanged.
            if (folder && !folder->isEmpty() && state) {
                state->setScreenshotPath(*folder);
            }
        });
    } catch (const std::exception& error) {
        // If the picker throws, the flag is cleared and the closed hook still runs, so the opened
        // and closed hooks stay paired and Browse works again.
        pickerOpen_ = false;
        if (onDialogClosed) {
            onDialogClosed();
        }
        logFailure(QStringLiteral("Error opening folder picker: "), QString::fromUtf8(error.what()));
    }
}

} // namespace pennoxa

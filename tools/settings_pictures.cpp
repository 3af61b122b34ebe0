// Renders the settings window over the real models, every tab in both themes, into PNG files for
// the README.
// Usage: settings_pictures OUTPUT_FOLDER
#include "OffscreenToolbar.h"
#include "platform/ChannelRegistry.h"
#include "services/MultiMonitorService.h"
#include "widgets/settings/SettingsWindow.h"

#include <QPainter>

using namespace pennoxa;
using namespace pennoxa::tools;

namespace {

// Builds the settings, the model and the window anew on each call, so one theme's pass carries
// nothing into the other, and writes one PNG per tab. It returns false, ending the run, if the
// host is never exposed or a picture cannot be saved.
bool render(bool dark, const QString& folder, const QString& preferencesPath)
{
    SettingsState settings(freshPreferences(preferencesPath));
    settings.loadSettings();
    // Set after loadSettings, so the loaded preferences cannot replace the theme being pictured.
    settings.setThemeMode(dark ? AppThemeMode::dark : AppThemeMode::light);
    // Something to show on the Screenshot and Shortcuts tabs.
    settings.setScreenshotOutputMode(ScreenshotOutputMode::folder);
    settings.setShortcut(QStringLiteral("tool_freehand"), QStringLiteral("Ctrl+Alt+P"));
    MultiWorkspaceState model;
    QWidget host;
    host.setAttribute(Qt::WA_TranslucentBackground);
    host.resize(SettingsWindow::panelWidth, SettingsWindow::panelHeight);
    // No host answers here: the displays are Qt's screens.
    const ChannelRegistry noHost;
    const MultiMonitorService monitors(noHost);
    SettingsWindow window(settings, model, monitors, 0, &host);
    // Gives one 720 by 580 area to place the panel in; the second source is left empty.
    window.setPlacementSources([] { return QList<QRectF> { QRectF(0, 0, 720, 580) }; }, {});
    window.place();
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        return false;
    }
    for (int tab = 0; tab < SettingsWindow::tabLabels().size(); ++tab) {
        window.selectTab(tab);
        settle(&host);
        // A transparent premultiplied image, so anything the window leaves unpainted stays
        // transparent in the PNG.
        QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // Only DrawChildren is passed, without DrawWindowBackground, so the window background is
        // not filled; the empty QRegion renders the whole widget.
        window.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
        // For example, the tab labelled Shortcuts in the dark pass gives
        // settings-shortcuts-dark.png.
        const QString name = QStringLiteral("settings-%1-%2.png")
                                 .arg(SettingsWindow::tabLabels()[tab].toLower(),
                                     dark ? QStringLiteral("dark") : QStringLiteral("light"));
        if (!savePicture(picture, folder, name)) {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const std::optional<QString> folder = pictureFolder("settings_pictures", scratch);
    if (!folder) {
        return 2;
    }
    // HOME points into the temporary folder, so anything written under the home directory goes
    // away with it.
    qputenv("HOME", scratch.path().toUtf8());
    const QString preferencesPath = scratch.filePath(QStringLiteral("preferences.json"));
    for (const bool dark : { false, true }) {
        if (!render(dark, *folder, preferencesPath)) {
            return 1;
        }
    }
    return 0;
}

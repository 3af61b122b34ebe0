// Renders the floating toolbar over the real models, both orientations in both themes, each with
// one popup open, into PNG files for the README.
// Usage: toolbar_pictures OUTPUT_FOLDER
#include "OffscreenToolbar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWindow>

using namespace pennoxa;
using namespace pennoxa::tools;

namespace {

// A calm stand-in for the desktop below the overlay, so the panel's edge and shadow show.
class Backdrop : public QWidget {
public:
    explicit Backdrop(bool dark)
        : dark_(dark)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Diagonal gradient from the top-left to the bottom-right corner, with a darker colour
        // pair in the dark theme.
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, dark_ ? QColor(0x1B, 0x22, 0x30) : QColor(0xE8, 0xEE, 0xF6));
        gradient.setColorAt(1, dark_ ? QColor(0x2A, 0x1F, 0x3A) : QColor(0xF6, 0xEF, 0xE8));
        painter.fillRect(rect(), gradient);
    }

private:
    bool dark_;
};

// One picture: the file name, the toolbar's orientation and theme, which popup is open and how it
// opens, and the tool and colour the model starts with.
struct Scene {
    const char* file;
    bool horizontal;
    bool dark;
    StripItem popupOf; // the button whose popup is open
    bool byPress; // some popups open on a press, the others on hover
    DrawingTool tool;
    QRgb color;
};

bool render(const Scene& scene, const QString& folder, const QString& preferencesPath)
{
    SettingsState settings(freshPreferences(preferencesPath));
    settings.loadSettings();
    // Theme and orientation are set after loadSettings, so stored preferences cannot replace them.
    settings.setThemeMode(scene.dark ? AppThemeMode::dark : AppThemeMode::light);
    settings.setToolbarHorizontal(scene.horizontal);
    MultiWorkspaceState model;
    model.initializeDefaults(drawingDefaultsOf(settings));
    // The toolbar sits 40 pixels in from the host's top-left corner, so the 28-pixel crop margin
    // around it still lies inside the host.
    model.setToolbarPosition({ 40, 40 });
    model.setTool(scene.tool);
    model.setColor(scene.color);

    ToolbarModelPort annotations(model);
    ToolbarSettingsPort toolbarSettings(settings);
    NoWindow desktop;
    Backdrop host(scene.dark);
    host.resize(scene.horizontal ? 1000 : 420, scene.horizontal ? 460 : 900);
    FloatingToolbar toolbar(annotations, toolbarSettings, desktop, &host);
    if (!showSettled(host)) {
        return false;
    }

    // A null widget for the scene's item fails the scene instead of saving a picture with no popup
    // open.
    QWidget* button = toolbar.stripWidget(scene.popupOf);
    if (!button) {
        return false;
    }
    const QPoint centre = button->mapTo(&host, button->rect().center());
    // The pointer always moves onto the button first, which opens the hover popups; the press
    // popups also need the click that follows.
    QTest::mouseMove(host.windowHandle(), centre);
    if (scene.byPress) {
        QTest::mouseClick(host.windowHandle(), Qt::LeftButton, {}, centre);
    }
    settle(&host);

    // Crops to the toolbar's input region plus 28 pixels on each side, clipped to the host. A
    // region bounded by 40,40 600x50 gives 12,12 656x106.
    const QRect shown = toolbar.inputRegion().boundingRect().adjusted(-28, -28, 28, 28) & host.rect();
    const QPixmap picture = host.grab(shown);
    return savePicture(picture, folder, QString::fromLatin1(scene.file));
}

} // namespace

int main(int argc, char** argv)
{
    preferOffscreen();
    QApplication application(argc, argv);
    QTemporaryDir scratch;
    const std::optional<QString> folder = pictureFolder("toolbar_pictures", scratch);
    if (!folder) {
        return 2;
    }
    const QString preferencesPath = scratch.filePath(QStringLiteral("preferences.json"));

    // Four scenes, one for each orientation and theme pair, each with a different popup open.
    const Scene scenes[] = {
        { "toolbar-horizontal-light.png", true, false, StripItem::drawGroup, false, DrawingTool::freehand,
            0xFF1F4ED8 },
        { "toolbar-horizontal-dark.png", true, true, StripItem::colorSelector, true, DrawingTool::arrow,
            0xFFF59E0B },
        { "toolbar-vertical-light.png", false, false, StripItem::strokeWidth, false, DrawingTool::highlighter,
            0xFF15803D },
        { "toolbar-vertical-dark.png", false, true, StripItem::settings, true, DrawingTool::cursor,
            0xFFDC2626 },
    };
    // The first failing scene ends the run with status 1; a missing output folder, found earlier,
    // gives 2.
    for (const Scene& scene : scenes) {
        if (!render(scene, *folder, preferencesPath)) {
            return 1;
        }
    }
    return 0;
}

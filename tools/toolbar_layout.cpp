// Prints where the toolbar's controls are on screen, so the end-to-end scripts can point at them
// as a person would: it lays the real toolbar out offscreen from the same preferences file that
// pennoxa reads, at the stored position, in a window the size of the overlay, and prints one line
// "NAME X Y" (a centre in root coordinates) per control. The stroke-width rows are read with their
// popup open, as it opens when the pointer rests on the button.
// Usage: toolbar_layout OVERLAY_WIDTH OVERLAY_HEIGHT
#include "OffscreenToolbar.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "widgets/toolbar/DragHandle.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/PopupButton.h"
#include "widgets/toolbar/SubMenuItem.h"
#include "widgets/toolbar/TinyColorButton.h"
#include "widgets/toolbar/ToolbarModelPort.h"
#include "widgets/toolbar/ToolbarPopup.h"
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include <QApplication>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>

using namespace pennoxa;
using namespace pennoxa::tools;

namespace {

void print(const QString& name, QWidget* widget, QWidget* host)
{
    if (widget) {
        const QPoint centre = widget->mapTo(host, widget->rect().center());
        std::printf("%s %d %d\n", qPrintable(name), centre.x(), centre.y());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The same preferences file as pennoxa's.
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: toolbar_layout OVERLAY_WIDTH OVERLAY_HEIGHT\n");
        return 2;
    }
    SettingsState settings;
    settings.loadSettings();
    MultiWorkspaceState model;
    model.initializeDefaults(drawingDefaultsOf(settings));
    ToolbarModelPort annotations(model);
    ToolbarSettingsPort toolbarSettings(settings);
    NoWindow desktop;
    QWidget host;
    host.resize(arguments.at(1).toInt(), arguments.at(2).toInt());
    FloatingToolbar toolbar(annotations, toolbarSettings, desktop, {}, &host);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        return 1;
    }
    settle(&host);

    print(QStringLiteral("handle"), toolbar.handle(), &host);
    for (const StripItem item : { StripItem::cursor, StripItem::drawGroup, StripItem::shapesGroup,
             StripItem::eraser, StripItem::strokeWidth, StripItem::undo, StripItem::redo, StripItem::clear,
             StripItem::settings, StripItem::colorSelector, StripItem::screenshotGroup }) {
        print(QString::fromLatin1(stripItemName(item)), toolbar.stripWidget(item), &host);
    }
    if (QWidget* quick = toolbar.stripWidget(StripItem::quickColors)) {
        const auto swatches = quick->findChildren<TinyColorButton*>();
        for (int i = 0; i < swatches.size(); ++i) {
            print(QStringLiteral("quickColor%1").arg(i), swatches.at(i), &host);
        }
    }
    if (auto* width = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::strokeWidth))) {
        QTest::mouseMove(host.windowHandle(), width->mapTo(&host, width->rect().center()));
        settle(&host);
        if (width->popup()) {
            auto rows = width->popup()->findChildren<QWidget*>(QStringLiteral("strokeOption"));
            std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            for (int i = 0; i < rows.size(); ++i) {
                print(QStringLiteral("strokeOption%1").arg(i), rows.at(i), &host);
            }
        }
    }
    // The screenshot popup's rows, top to bottom: "screenshotOption0" is Full Screen.
    if (auto* shot = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::screenshotGroup))) {
        QTest::mouseMove(host.windowHandle(), shot->mapTo(&host, shot->rect().center()));
        settle(&host);
        if (shot->popup()) {
            auto rows = shot->popup()->findChildren<SubMenuItem*>();
            std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            for (int i = 0; i < rows.size(); ++i) {
                print(QStringLiteral("screenshotOption%1").arg(i), rows.at(i), &host);
            }
        }
    }
    return 0;
}

// Prints where the settings window's controls are on screen, so the end-to-end scripts can point
// at them as a person would: it lays out the real toolbar (with its gear popup open) and the real
// settings window offscreen from the preferences file pennoxa reads, in a window the size of the
// overlay, and prints one line "NAME X Y" (a centre in overlay coordinates) per control.
// Usage: settings_layout OVERLAY_WIDTH OVERLAY_HEIGHT [DISPLAY...], a DISPLAY being "X,Y,W,H" in
// overlay coordinates, primary first.
#include "OffscreenToolbar.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "widgets/settings/AppearanceTab.h"
#include "widgets/settings/GeneralTab.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/settings/ShortcutRecorderRow.h"
#include "widgets/settings/ShortcutsTab.h"
#include "widgets/settings/ToolsTab.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/PopupButton.h"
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

void print(const QString& name, QWidget* widget, QWidget* host, std::optional<QPoint> at = std::nullopt)
{
    if (widget) {
        const QPoint centre = widget->mapTo(host, at.value_or(widget->rect().center()));
        std::printf("%s %d %d\n", qPrintable(name), centre.x(), centre.y());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: settings_layout OVERLAY_WIDTH OVERLAY_HEIGHT [X,Y,W,H...]\n");
        return 2;
    }
    QList<QRectF> displays;
    for (const QString& text : arguments.mid(3)) {
        const QStringList parts = text.split(QLatin1Char(','));
        if (parts.size() == 4) {
            displays.append(
                QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()));
        }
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

    print(QStringLiteral("toolbarCursor"), toolbar.stripWidget(StripItem::cursor), &host);
    print(QStringLiteral("toolbarColorSelector"), toolbar.stripWidget(StripItem::colorSelector), &host);
    print(QStringLiteral("gear"), toolbar.stripWidget(StripItem::settings), &host);
    const QRect panel = toolbar.inputRegion().boundingRect();
    std::printf("toolbarPanel %d %d\n", panel.x(), panel.y());
    std::printf("toolbarPanelSize %d %d\n", panel.width(), panel.height());
    if (auto* gear = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::settings))) {
        QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, gear->mapTo(&host, gear->rect().center()));
        settle(&host);
        if (gear->popup()) {
            auto rows = gear->popup()->findChildren<QWidget*>(QStringLiteral("settingsMenuItem"));
            std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
            for (int i = 0; i < rows.size(); ++i) {
                print(QStringLiteral("menu%1").arg(i), rows.at(i), &host);
            }
        }
    }

    const QPointF toolbarCentre = QRectF(toolbar.geometry()).center();
    SettingsWindow window(settings, model, {}, 0, &host);
    window.setPlacementSources([displays] { return displays; }, [toolbarCentre] { return toolbarCentre; });
    window.place();
    settle(&host);
    std::printf("window %d %d\n", window.x(), window.y());
    print(QStringLiteral("close"), window.closeButton(), &host);
    for (int tab = 0; tab < SettingsWindow::tabLabels().size(); ++tab) {
        print(QStringLiteral("tab%1").arg(tab), window.tabButton(tab), &host);
    }
    window.selectTab(0);
    settle(&host);
    const auto switches = window.page(0)->findChildren<SwitchRow*>();
    for (int i = 0; i < switches.size(); ++i) {
        print(QStringLiteral("generalSwitch%1").arg(i), switches.at(i)->toggle(), &host);
    }
    auto* general = static_cast<GeneralTab*>(window.page(0));
    print(QStringLiteral("reset"), general->resetButton(), &host);
    general->resetButton()->click();
    settle(&host);
    print(QStringLiteral("confirmReset"), general->confirmButton(), &host);

    window.selectTab(1);
    settle(&host);
    auto* appearance = static_cast<AppearanceTab*>(window.page(1));
    const QStringList themes { QStringLiteral("themeLight"), QStringLiteral("themeDark"),
        QStringLiteral("themeSystem") };
    for (int i = 0; i < themes.size(); ++i) {
        print(themes[i], appearance->themeChoice(), &host, appearance->themeChoice()->optionRect(i).center());
    }

    window.selectTab(6);
    settle(&host);
    auto* tools = static_cast<ToolsTab*>(window.page(6));
    for (const DrawingTool tool : tools->shownOrder()) {
        print(QStringLiteral("tool_") + toolName(tool), tools->toggle(tool), &host);
    }

    window.selectTab(7);
    settle(&host);
    auto* shortcuts = static_cast<ShortcutsTab*>(window.page(7));
    for (const ShortcutConfig& shortcut : settings.shortcuts()) {
        if (ShortcutRecorderRow* row = shortcuts->row(shortcut.action)) {
            print(QStringLiteral("shortcut_") + shortcut.action, row, &host, row->chipRect().center());
        }
    }
    return 0;
}

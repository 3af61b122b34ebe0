// Prints where the settings window's controls are on screen, so the end-to-end scripts can point
// at them as a person would: it lays out the real toolbar (with its gear popup open) and the real
// settings window offscreen from the preferences file pennoxa reads, in a window the size of the
// overlay, and prints one line "NAME X Y" (a centre in overlay coordinates) per control.
// Usage: settings_layout OVERLAY_WIDTH OVERLAY_HEIGHT [DISPLAY...], a DISPLAY being "X,Y,W,H" in
// overlay coordinates, primary first.
#include "OffscreenToolbar.h"
#include "platform/ChannelRegistry.h"
#include "services/MultiMonitorService.h"
#include "widgets/settings/AppearanceTab.h"
#include "widgets/settings/GeneralTab.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/settings/ShortcutRecorderRow.h"
#include "widgets/settings/ShortcutsTab.h"
#include "widgets/settings/ToolsTab.h"
#include "widgets/toolbar/PopupButton.h"
#include "widgets/toolbar/ToolbarPopup.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

using namespace pennoxa;
using namespace pennoxa::tools;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const LayoutStart start = startLayout("settings_layout OVERLAY_WIDTH OVERLAY_HEIGHT [X,Y,W,H...]", true);
    if (!start.stored) {
        return start.exitCode;
    }
    StoredToolbar& stored = *start.stored;
    SettingsState& settings = stored.settings;
    QWidget& host = stored.host;
    FloatingToolbar& toolbar = *stored.toolbar;
    QList<QRectF> displays;
    for (const QString& text : QApplication::arguments().mid(3)) {
        const QStringList parts = text.split(QLatin1Char(','));
        if (parts.size() == 4) {
            displays.append(
                QRectF(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble()));
        }
    }

    printCentre(QStringLiteral("toolbarCursor"), toolbar.stripWidget(StripItem::cursor), &host);
    printCentre(QStringLiteral("toolbarDraw"), toolbar.stripWidget(StripItem::drawGroup), &host);
    printCentre(QStringLiteral("toolbarColorSelector"), toolbar.stripWidget(StripItem::colorSelector), &host);
    printCentre(QStringLiteral("gear"), toolbar.stripWidget(StripItem::settings), &host);
    const QRect panel = toolbar.inputRegion().boundingRect();
    std::printf("toolbarPanel %d %d\n", panel.x(), panel.y());
    std::printf("toolbarPanelSize %d %d\n", panel.width(), panel.height());
    if (auto* gear = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::settings))) {
        QTest::mousePress(host.windowHandle(), Qt::LeftButton, {}, gear->mapTo(&host, gear->rect().center()));
        settle(&host);
        printRows(QStringLiteral("menu"), gear->popup(), &host, QStringLiteral("settingsMenuItem"));
    }

    const QPointF toolbarCentre = QRectF(toolbar.geometry()).center();
    // No host answers here: the displays are Qt's screens.
    const ChannelRegistry noHost;
    const MultiMonitorService monitors(noHost);
    SettingsWindow window(settings, stored.model, monitors, 0, &host);
    window.setPlacementSources([displays] { return displays; }, [toolbarCentre] { return toolbarCentre; });
    window.place();
    settle(&host);
    std::printf("window %d %d\n", window.x(), window.y());
    printCentre(QStringLiteral("close"), window.closeButton(), &host);
    for (int tab = 0; tab < SettingsWindow::tabLabels().size(); ++tab) {
        printCentre(QStringLiteral("tab%1").arg(tab), window.tabButton(tab), &host);
    }
    window.selectTab(0);
    settle(&host);
    const auto switches = window.page(0)->findChildren<SwitchRow*>();
    for (int i = 0; i < switches.size(); ++i) {
        printCentre(QStringLiteral("generalSwitch%1").arg(i), switches.at(i)->toggle(), &host);
    }
    // The reset button is below the fold: these two are read with the tab scrolled to its end,
    // as a person scrolls before pressing them.
    auto* general = static_cast<GeneralTab*>(window.page(0));
    const auto scrollToEnd = [&host, general] {
        for (QWidget* up = general->parentWidget(); up; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                settle(&host);
                area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
                break;
            }
        }
        settle(&host);
    };
    scrollToEnd();
    printCentre(QStringLiteral("reset"), general->resetButton(), &host);
    general->resetButton()->click();
    scrollToEnd();
    printCentre(QStringLiteral("confirmReset"), general->confirmButton(), &host);
    printCentre(QStringLiteral("generalContent"), general, &host, QPoint(general->width() / 2, 0));

    window.selectTab(1);
    settle(&host);
    auto* appearance = static_cast<AppearanceTab*>(window.page(1));
    const QStringList themes { QStringLiteral("themeLight"), QStringLiteral("themeDark"),
        QStringLiteral("themeSystem") };
    for (int i = 0; i < themes.size(); ++i) {
        printCentre(
            themes[i], appearance->themeChoice(), &host, appearance->themeChoice()->optionRect(i).center());
    }

    window.selectTab(6);
    settle(&host);
    auto* tools = static_cast<ToolsTab*>(window.page(6));
    for (const ToolbarEntry tool : tools->shownOrder()) {
        printCentre(QStringLiteral("tool_") + entryName(tool), tools->toggle(tool), &host);
    }

    window.selectTab(7);
    settle(&host);
    auto* shortcuts = static_cast<ShortcutsTab*>(window.page(7));
    for (const ShortcutConfig& shortcut : settings.shortcuts()) {
        if (ShortcutRecorderRow* row = shortcuts->row(shortcut.action)) {
            printCentre(QStringLiteral("shortcut_") + shortcut.action, row, &host, row->chipRect().center());
        }
    }
    return 0;
}

// Prints where the toolbar's controls are on screen, so the end-to-end scripts can point at them
// as a person would: it lays the real toolbar out offscreen from the same preferences file that
// pennoxa reads, at the stored position, in a window the size of the overlay, and prints one line
// "NAME X Y" (a centre in root coordinates) per control. The stroke-width rows are read with their
// popup open, as it opens when the pointer rests on the button.
// Usage: toolbar_layout OVERLAY_WIDTH OVERLAY_HEIGHT
#include "OffscreenToolbar.h"
#include "widgets/toolbar/DragHandle.h"
#include "widgets/toolbar/PopupButton.h"
#include "widgets/toolbar/SubMenuItem.h"
#include "widgets/toolbar/TinyColorButton.h"
#include "widgets/toolbar/ToolbarPopup.h"

#include <QWindow>

using namespace pennoxa;
using namespace pennoxa::tools;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const LayoutStart start = startLayout("toolbar_layout OVERLAY_WIDTH OVERLAY_HEIGHT", false);
    if (!start.stored) {
        return start.exitCode;
    }
    QWidget& host = start.stored->host;
    FloatingToolbar& toolbar = *start.stored->toolbar;

    printCentre(QStringLiteral("handle"), toolbar.handle(), &host);
    for (const StripItem item : { StripItem::cursor, StripItem::drawGroup, StripItem::shapesGroup,
             StripItem::eraser, StripItem::strokeWidth, StripItem::undo, StripItem::redo, StripItem::clear,
             StripItem::settings, StripItem::colorSelector, StripItem::screenshotGroup }) {
        printCentre(QString::fromLatin1(stripItemName(item)), toolbar.stripWidget(item), &host);
    }
    if (QWidget* quick = toolbar.stripWidget(StripItem::quickColors)) {
        const auto swatches = quick->findChildren<TinyColorButton*>();
        for (int i = 0; i < swatches.size(); ++i) {
            printCentre(QStringLiteral("quickColor%1").arg(i), swatches.at(i), &host);
        }
    }
    if (auto* width = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::strokeWidth))) {
        QTest::mouseMove(host.windowHandle(), width->mapTo(&host, width->rect().center()));
        settle(&host);
        printRows(QStringLiteral("strokeOption"), width->popup(), &host, QStringLiteral("strokeOption"));
    }
    // The screenshot popup's rows, top to bottom: "screenshotOption0" is Full Screen.
    if (auto* shot = qobject_cast<PopupButton*>(toolbar.stripWidget(StripItem::screenshotGroup))) {
        QTest::mouseMove(host.windowHandle(), shot->mapTo(&host, shot->rect().center()));
        settle(&host);
        printRows<SubMenuItem>(QStringLiteral("screenshotOption"), shot->popup(), &host);
    }
    return 0;
}

#include "HostApplication.h"

#include <QApplication>

namespace pennoxa {

void describeApplication()
{
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    // Lets the desktop match the windows to the installed entry and its icon.
    QApplication::setDesktopFileName(QStringLiteral("com.pennoxa.Pennoxa"));
    QApplication::setApplicationVersion(QStringLiteral(PENNOXA_VERSION));
    // Closing the overlay leaves the process running; the library ends it.
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace pennoxa

#include "App.h"
#include "platform/Facilities.h"

#include <QApplication>

#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a long trace when it cannot reach a display; say the one thing that matters instead.
bool displayReachable()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        std::fprintf(stderr, "Pennoxa needs an X11 display, but DISPLAY is not set.\n");
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "Pennoxa cannot open the X11 display named by DISPLAY (%s).\n", name);
        return false;
    }
    XCloseDisplay(display);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (!displayReachable()) {
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    pennoxa::Facilities facilities;
    return pennoxa::runApp(application, facilities);
}

#include "App.h"
#include "platform/Facilities.h"

#include <QApplication>

namespace pennoxa {

int runApp(QApplication& application, const Facilities& facilities)
{
    Q_UNUSED(facilities);
    return application.exec();
}

} // namespace pennoxa

/*
 * Writes plain debug lines; a failure is its message and error text joined directly.
 */
#include "platform/Log.h"

#include <QDebug>

namespace pennoxa {

void logFailure(const QString& message, const QString& error)
{
    logLine(message + error);
}

void logLine(const QString& line)
{
    qDebug().noquote() << line;
}

} // namespace pennoxa

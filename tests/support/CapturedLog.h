#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the debug log while alive, so a test can check which failure lines were written.
class CapturedLog {
public:
    CapturedLog()
    {
        lines().clear();
        previous_ = qInstallMessageHandler(&CapturedLog::handle);
    }
    ~CapturedLog() { qInstallMessageHandler(previous_); }
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

    // The captured lines that start with prefix.
    static QStringList startingWith(const QString& prefix)
    {
        QStringList result;
        for (const QString& line : lines()) {
            if (line.startsWith(prefix)) {
                result.append(line);
            }
        }
        return result;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        lines().append(message);
    }

    QtMessageHandler previous_ = nullptr;
};

/*
 * Log collector that swaps in its own message handler while alive and restores the earlier one on
 * destruction. All instances share one static list, so a new capture or clear empties what an
 * earlier capture gathered.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace pennoxa::test {

// Collects every debug-log line while it lives, so a test can check what was logged.
class LogCapture {
public:
    LogCapture()
        : previous_(qInstallMessageHandler(&LogCapture::collect))
    {
        // Clearing after installing starts every capture with an empty list.
        collected().clear();
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The reference is to static storage, so it stays valid after this capture is gone.
    const QStringList& lines() const { return collected(); }
    void clear() { collected().clear(); }
    QStringList linesStartingWith(const QString& prefix) const
    {
        QStringList matching;
        for (const QString& line : collected()) {
            if (line.startsWith(prefix)) {
                matching.append(line);
            }
        }
        return matching;
    }
    // Joins the lines with newlines into a std::string, handy for printing in a failed assertion.
    std::string text() const { return collected().join(QLatin1Char('\n')).toStdString(); }

private:
    static QStringList& collected()
    {
        static QStringList lines;
        return lines;
    }
    static void collect(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        collected().append(message);
    }

    QtMessageHandler previous_;
};

} // namespace pennoxa::test

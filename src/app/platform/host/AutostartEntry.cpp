/*
 * Reads, writes and removes the XDG autostart entry for the program. contents builds the entry's
 * text, with execValue quoting the executable path for the Exec key. enable writes that text
 * through QSaveFile, disable deletes the file, and isEnabled scans the [Desktop Entry] group for
 * keys that switch the entry off.
 */
#include "platform/host/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace pennoxa {

namespace {

const QString desktopEntryGroup = QStringLiteral("[Desktop Entry]");

// The Exec key quotes an argument with reserved characters, escapes four characters inside the
// quotes, and the whole value is then escaped once more as a desktop-entry string.
QString execValue(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needsQuotes = false;
    QString quoted;
    for (const QChar c : path) {
        if (reserved.contains(c)) {
            needsQuotes = true;
        }
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    // Example: a path holding a space is wrapped in double quotes; a path a\b is quoted with its
    // backslash doubled, and the second pass doubles both again, giving four.
    if (needsQuotes) {
        quoted = u'"' + quoted + u'"';
    }
    QString value;
    for (const QChar c : quoted) {
        if (c == u'\\') {
            value += QStringLiteral("\\\\");
        } else if (c == u'\n') {
            value += QStringLiteral("\\n");
        } else if (c == u'\t') {
            value += QStringLiteral("\\t");
        } else if (c == u'\r') {
            value += QStringLiteral("\\r");
        } else if (c == u'%') {
            // A percent sign starts a field code in Exec, so a literal one is written as two.
            value += QStringLiteral("%%");
        } else {
            value += c;
        }
    }
    return value;
}

} // namespace

AutostartEntry::AutostartEntry(QString filePath, QString executablePath)
    : filePath_(std::move(filePath))
    , executablePath_(std::move(executablePath))
{
}

QString AutostartEntry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/pennoxa.desktop");
}

QString AutostartEntry::contents(const QString& executablePath)
{
    return desktopEntryGroup + QStringLiteral("\nType=Application\nName=Pennoxa\n")
        + QStringLiteral("Comment=Draw on top of everything on screen\n") + QStringLiteral("Exec=")
        + execValue(executablePath) + QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
}

bool AutostartEntry::isEnabled() const
{
    QFile file(filePath_);
    // A missing or unreadable file counts as disabled.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream in(&file);
    bool inMainGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Each group header switches the scan on or off, so keys count only inside [Desktop
        // Entry]; lines without '=' are skipped.
        if (line.startsWith(u'[')) {
            inMainGroup = line == desktopEntryGroup;
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false"))) {
            return false;
        }
    }
    // A readable file with neither switch set counts as enabled, even an empty one.
    return true;
}

std::optional<QString> AutostartEntry::enable() const
{
    const QString folder = QFileInfo(filePath_).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return QStringLiteral("cannot create the folder %1").arg(folder);
    }
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the earlier entry whole.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return file.errorString();
    }
    file.write(contents(executablePath_).toUtf8());
    if (!file.commit()) {
        return file.errorString();
    }
    return std::nullopt;
}

std::optional<QString> AutostartEntry::disable() const
{
    QFile file(filePath_);
    // A file that is not there is already disabled; only a failed removal returns a reason.
    if (!file.exists() || file.remove()) {
        return std::nullopt;
    }
    return file.errorString();
}

} // namespace pennoxa

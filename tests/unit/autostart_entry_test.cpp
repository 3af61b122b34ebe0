/*
 * Checks the desktop entry that AutostartEntry builds for an executable path. The first test pulls
 * only the Exec line out of the generated text and compares its quoting and escaping against a
 * table of awkward paths. The second writes real entries into a temporary folder and runs
 * desktop-file-validate on each one, but only when that tool is on the PATH.
 */
#include "platform/host/AutostartEntry.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Returns whatever follows "Exec=" on the first line that starts with it. If the contents have no
// such line it returns an empty string, so the test fails by comparison instead of crashing.
QString execLine(const QString& executable)
{
    for (const QString& line : AutostartEntry::contents(executable).split(u'\n')) {
        if (line.startsWith(QStringLiteral("Exec="))) {
            return line.mid(5);
        }
    }
    return {};
}

TEST(AutostartEntry, QuotesAndEscapesTheExecutablePath)
{
    struct Case {
        QString path;
        QString exec;
    };
    // A plain path stays bare. A space, quote, dollar, backslash or semicolon wraps the whole path
    // in double quotes. Inside those quotes each quote, dollar or backslash gets a backslash, and
    // every backslash is then doubled again, so one quote becomes two backslashes and the quote. A
    // percent sign is doubled to %% and adds no quotes.
    for (const Case& c :
        {
            Case { QStringLiteral("/usr/bin/pennoxa"), QStringLiteral("/usr/bin/pennoxa") },
            Case { QStringLiteral("/opt/my tools/pennoxa"), QStringLiteral("\"/opt/my tools/pennoxa\"") },
            Case { QStringLiteral("/opt/a\"b/pennoxa"), QStringLiteral("\"/opt/a\\\\\"b/pennoxa\"") },
            Case { QStringLiteral("/opt/$HOME/pennoxa"), QStringLiteral("\"/opt/\\\\$HOME/pennoxa\"") },
            Case { QStringLiteral("/opt/a\\b/pennoxa"), QStringLiteral("\"/opt/a\\\\\\\\b/pennoxa\"") },
            Case { QStringLiteral("/opt/100%/pennoxa"), QStringLiteral("/opt/100%%/pennoxa") },
            Case { QStringLiteral("/opt/a;rm -rf ~/pennoxa"), QStringLiteral("\"/opt/a;rm -rf ~/pennoxa\"") },
        }) {
        // Streaming the input path makes a failure name its case.
        EXPECT_EQ(execLine(c.path), c.exec) << c.path.toStdString();
    }
}

TEST(AutostartEntry, PassesDesktopFileValidateForAwkwardPaths)
{
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty()) {
        // Skipping keeps the suite green on machines without the validator, rather than failing.
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/install-deps.sh)";
    }
    QTemporaryDir folder;
    for (const QString& executable : { QStringLiteral("/usr/bin/pennoxa"),
             QStringLiteral("/opt/my tools/pennoxa"), QStringLiteral("/opt/a\"b$c\\d`e%f/pennoxa") }) {
        // Every executable writes the same file name in one folder, so each pass replaces the
        // previous entry before validating it.
        const AutostartEntry entry(folder.filePath(QStringLiteral("pennoxa.desktop")), executable);
        // An empty optional from enable means the file was written; a value carries an error and
        // stops the test.
        ASSERT_FALSE(entry.enable().has_value());
        QProcess validate;
        validate.start(validator, { entry.filePath() });
        ASSERT_TRUE(validate.waitForFinished());
        // A nonzero exit prints the validator's own report next to the path that caused it.
        EXPECT_EQ(validate.exitCode(), 0)
            << executable.toStdString() << ": " << validate.readAllStandardOutput().toStdString();
    }
}

} // namespace

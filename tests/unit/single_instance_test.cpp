/*
 * Checks that SingleInstanceService lets only one process at a time hold a lock file in the user's
 * data folder. Helper processes run the same service and print one line: "acquired", "refused" or
 * "unavailable". Helpers started with "hold" keep the lock until the test closes their input. The
 * tests check the lock against those processes, its release when a holder is killed, and a data
 * folder that cannot take the file.
 */
#include "services/SingleInstanceService.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace pennoxa;
using Outcome = SingleInstanceService::LockOutcome;

namespace {

// Every process here sees the same private data folder, as copies started by one user would.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome_.isValid());
        // XDG_DATA_HOME and the application name decide where the lock file lives, as the first
        // test shows: <data home>/pennoxa/pennoxa.instance.lock.
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));
    }

    // Gives the helper the same data folder so it competes for the same lock file; the path comes
    // from the SINGLE_INSTANCE_HELPER build setting.
    std::unique_ptr<QProcess> startHelper(bool hold)
    {
        auto helper = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome_.path());
        helper->setProcessEnvironment(environment);
        helper->start(QStringLiteral(SINGLE_INSTANCE_HELPER),
            hold ? QStringList { QStringLiteral("hold") } : QStringList {});
        EXPECT_TRUE(helper->waitForStarted(10000));
        return helper;
    }

    // "acquired" or "refused", as the helper reports it.
    static QString answerOf(QProcess& helper)
    {
        // Waits until a whole line is buffered; if no data comes within 10 s the loop ends and the
        // empty read fails the caller's comparison.
        while (!helper.canReadLine() && helper.waitForReadyRead(10000)) { }
        return QString::fromUtf8(helper.readLine()).trimmed();
    }

    // For helpers started without "hold": reads the answer, then waits for the process to exit so
    // any lock it took is gone before the next step.
    static QString runHelper(std::unique_ptr<QProcess> helper)
    {
        const QString answer = answerOf(*helper);
        helper->waitForFinished(10000);
        return answer;
    }

    QTemporaryDir dataHome_;
    // Built with the fixture, before SetUp sets the data folder, so the file check relies on the
    // lock path being resolved no earlier than acquireLock.
    SingleInstanceService instance_;
};

TEST_F(SingleInstanceTest, HolderKeepsOthersOutUntilItReleases)
{
    ASSERT_EQ(instance_.acquireLock(), Outcome::held);
    EXPECT_TRUE(QFile::exists(dataHome_.path() + QStringLiteral("/pennoxa/pennoxa.instance.lock")));
    // A second call keeps the lock it has.
    EXPECT_EQ(instance_.acquireLock(), Outcome::held);

    EXPECT_EQ(runHelper(startHelper(false)), QStringLiteral("refused"));

    instance_.releaseLock();
    // After the release a new process gets the lock, and since it exits at once this process can
    // take it back.
    EXPECT_EQ(runHelper(startHelper(false)), QStringLiteral("acquired"));
    EXPECT_EQ(instance_.acquireLock(), Outcome::held);
}

TEST_F(SingleInstanceTest, RacingProcessesLetExactlyOneIn)
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 4; ++i) {
        // All four start before any answer is read, so they race for the lock.
        helpers.push_back(startHelper(true));
    }
    QProcess* holder = nullptr;
    int acquired = 0;
    for (const auto& helper : helpers) {
        const QString answer = answerOf(*helper);
        if (answer == QLatin1String("acquired")) {
            ++acquired;
            holder = helper.get();
        } else {
            EXPECT_EQ(answer, QStringLiteral("refused"));
        }
    }
    EXPECT_EQ(acquired, 1);
    ASSERT_NE(holder, nullptr);
    pennoxa::test::LogCapture log;
    // With one helper still holding the lock, this process is refused and must log the reason
    // exactly once.
    EXPECT_EQ(instance_.acquireLock(), Outcome::heldElsewhere);
    EXPECT_EQ(
        log.linesStartingWith(QStringLiteral("Another Pennoxa instance is already running: ")).size(), 1)
        << log.text();

    // A holder that dies without releasing leaves the lock free for the next start.
    holder->kill();
    holder->waitForFinished(10000);
    EXPECT_EQ(instance_.acquireLock(), Outcome::held);
    for (const auto& helper : helpers) {
        // Closing stdin is what lets the held helpers finish.
        helper->closeWriteChannel();
        helper->waitForFinished(10000);
    }
}

// A data folder that cannot hold the lock file is no other copy: this one runs without a lock, says
// so once, and never claims that another copy runs.
TEST_F(SingleInstanceTest, UnusableDataFolderRunsWithoutALock)
{
    const QString folder = dataHome_.path() + QStringLiteral("/pennoxa");
    struct Case {
        const char* what;
        std::function<bool()> spoil;
    };
    const std::vector<Case> cases {
        { "a plain file holds the folder's name",
            [&] {
                QFile blocker(folder);
                return blocker.open(QIODevice::WriteOnly);
            } },
        { "a folder holds the lock file's name",
            [&] { return QDir().mkpath(folder + QStringLiteral("/pennoxa.instance.lock")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left, folder or plain file, so each case sees only its
        // own blocker.
        QDir(folder).removeRecursively();
        QFile::remove(folder);
        ASSERT_TRUE(c.spoil());
        // A fresh service for each case, so the captured log holds only this case's message.
        SingleInstanceService instance;
        pennoxa::test::LogCapture log;
        EXPECT_EQ(instance.acquireLock(), Outcome::unavailable);
        // The repeated call gives the same outcome without logging a second time.
        EXPECT_EQ(instance.acquireLock(), Outcome::unavailable);
        ASSERT_EQ(log.lines().size(), 1) << log.text();
        EXPECT_TRUE(log.lines().front().startsWith(
            QStringLiteral("Could not take the single-instance lock, starting without it: ")))
            << log.text();
        // A separate process meets the same blocked folder and reports "unavailable", not
        // "refused".
        EXPECT_EQ(runHelper(startHelper(false)), QStringLiteral("unavailable"));
    }
}

} // namespace

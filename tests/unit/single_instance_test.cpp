#include "services/SingleInstanceService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pennoxa;

namespace {

// Every process here sees the same private data folder, as copies started by one user would.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dataHome_.isValid());
        qputenv("XDG_DATA_HOME", dataHome_.path().toUtf8());
        QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));
    }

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
        while (!helper.canReadLine() && helper.waitForReadyRead(10000)) { }
        return QString::fromUtf8(helper.readLine()).trimmed();
    }

    static QString runHelper(std::unique_ptr<QProcess> helper)
    {
        const QString answer = answerOf(*helper);
        helper->waitForFinished(10000);
        return answer;
    }

    QTemporaryDir dataHome_;
    SingleInstanceService instance_;
};

TEST_F(SingleInstanceTest, HolderKeepsOthersOutUntilItReleases)
{
    ASSERT_TRUE(instance_.acquireLock());
    EXPECT_TRUE(QFile::exists(dataHome_.path() + QStringLiteral("/pennoxa/pennoxa.instance.lock")));
    // A second call keeps the lock it has.
    EXPECT_TRUE(instance_.acquireLock());

    EXPECT_EQ(runHelper(startHelper(false)), QStringLiteral("refused"));

    instance_.releaseLock();
    EXPECT_EQ(runHelper(startHelper(false)), QStringLiteral("acquired"));
    EXPECT_TRUE(instance_.acquireLock());
}

TEST_F(SingleInstanceTest, RacingProcessesLetExactlyOneIn)
{
    std::vector<std::unique_ptr<QProcess>> helpers;
    for (int i = 0; i < 4; ++i) {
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
    EXPECT_FALSE(instance_.acquireLock());

    // A holder that dies without releasing leaves the lock free for the next start.
    holder->kill();
    holder->waitForFinished(10000);
    EXPECT_TRUE(instance_.acquireLock());
    for (const auto& helper : helpers) {
        helper->closeWriteChannel();
        helper->waitForFinished(10000);
    }
}

TEST_F(SingleInstanceTest, UnusableDataFolderMeansNoLock)
{
    // A file where the data folder should be: the lock cannot be created.
    QFile blocker(dataHome_.path() + QStringLiteral("/pennoxa"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(instance_.acquireLock());
}

} // namespace

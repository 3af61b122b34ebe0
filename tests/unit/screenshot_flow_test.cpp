/*
 * Tests ScreenshotFlow, which starts a capture through ScreenshotService and reads the output mode
 * and the message and preview switches from SettingsState. It reports through signals: a message
 * with an optional open action, a preview path, a file to reveal, and a running flag. The fixture
 * records every signal and points the config folder and HOME at temporary folders. It also lets a
 * test flip screenAlive, which the flow reads when a capture finishes.
 */
#include "models/SettingsState.h"
#include "platform/ChannelRegistry.h"
#include "screens/ScreenshotFlow.h"
#include "services/ScreenshotService.h"
#include "support/FakeUserCapture.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pennoxa;
using pennoxa::testing::FakeUserCapture;

namespace {

// The flow over the real service and settings and a fake screen; its signals are recorded.
class ScreenshotFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before loadSettings, so the settings are read from and written to an empty temporary
        // folder.
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        previousHome_ = qgetenv("HOME");
        // With HOME moved, Qt's downloads folder lies inside home_, which the folder-mode test
        // relies on.
        qputenv("HOME", home_.path().toUtf8());
        settings_.loadSettings();
        service_.setUserCaptureSource(&source_);

        // The callback reads screenAlive each time it is called, so a test can change it while a
        // region is being picked.
        flow_ = std::make_unique<ScreenshotFlow>(service_, settings_, [this] { return screenAlive; });
        QObject::connect(flow_.get(), &ScreenshotFlow::screenshotRunningChanged, [this](bool running) {
            this->running = running;
            runningChanges << running;
        });
        QObject::connect(flow_.get(), &ScreenshotFlow::messageRequested,
            [this](const ScreenshotFlow::Message& message) { messages.append(message); });
        QObject::connect(flow_.get(), &ScreenshotFlow::previewRequested,
            [this](const QString& path) { previews << path; });
        QObject::connect(flow_.get(), &ScreenshotFlow::fileLocationRequested,
            [this](const QString& path) { revealed << path; });
    }

    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        // HOME gets its earlier value back; XDG_CONFIG_HOME is simply removed.
        qputenv("HOME", previousHome_);
    }

    void useFolder(const QString& path)
    {
        settings_.setScreenshotOutputMode(ScreenshotOutputMode::folder);
        // An empty path means no folder is chosen, which falls back to the downloads folder.
        settings_.setScreenshotPath(path);
    }

    QTemporaryDir configHome_;
    QTemporaryDir home_;
    QTemporaryDir folder_;
    QByteArray previousHome_;
    SettingsState settings_;
    FakeClock clock_;
    ChannelRegistry registry_;
    // Declared after clock_ and registry_ because members are built in declaration order and the
    // service takes both.
    ScreenshotService service_ { registry_, clock_.clock() };
    FakeUserCapture source_;
    // Declared after everything the flow uses, so it is destroyed first.
    std::unique_ptr<ScreenshotFlow> flow_;

    bool screenAlive = true;
    bool running = false;
    QList<bool> runningChanges;
    QList<ScreenshotFlow::Message> messages;
    QStringList previews;
    QStringList revealed;
};

TEST_F(ScreenshotFlowTest, ClipboardModeReportsTheCopyWithoutOpenOrPreview)
{
    settings_.setScreenshotOutputMode(ScreenshotOutputMode::clipboard);
    flow_->takeScreenshot();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Screenshot copied to clipboard!"));
    EXPECT_FALSE(messages[0].open);
    EXPECT_TRUE(previews.isEmpty());
    // The running flag is raised at the start and lowered once the copy is reported.
    EXPECT_EQ(runningChanges, (QList<bool> { true, false }));
}

TEST_F(ScreenshotFlowTest, FolderModeSavesWhereTheSettingsSayAndOffersOpenAndPreview)
{
    struct Case {
        QString chosen;
        QString expectedFolder;
    };
    // The Downloads folder has to exist before it is chosen as the fallback.
    QDir(home_.path()).mkdir(QStringLiteral("Downloads"));
    const Case cases[] = {
        { folder_.path(), folder_.path() },
        // No folder chosen: the downloads folder (Qt's, which lies below HOME here).
        { QString(), QDir(home_.path()).filePath(QStringLiteral("Downloads")) },
    };
    for (const Case& c : cases) {
        messages.clear();
        previews.clear();
        revealed.clear();
        useFolder(c.chosen);
        flow_->takeScreenshot();

        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, QStringLiteral("Screenshot saved!"));
        ASSERT_EQ(previews.size(), 1);
        EXPECT_EQ(QFileInfo(previews[0]).absolutePath(), c.expectedFolder);
        EXPECT_TRUE(QFileInfo::exists(previews[0]));
        ASSERT_TRUE(messages[0].open);
        // Calling the message's open action asks to reveal the saved file.
        messages[0].open();
        EXPECT_EQ(revealed, QStringList { previews[0] });
        EXPECT_FALSE(running);
    }
}

TEST_F(ScreenshotFlowTest, SettingsTurnTheMessageAndThePreviewOff)
{
    useFolder(folder_.path());
    settings_.setShowScreenshotSnackbar(false);
    settings_.setAutoOpenScreenshotPreview(false);
    flow_->takeScreenshot();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(previews.isEmpty());
    // Turning both off still saves the file.
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(ScreenshotFlowTest, ACancelledRegionEndsQuietly)
{
    useFolder(folder_.path());
    flow_->takeRegionScreenshot();
    EXPECT_TRUE(running);
    // A nullopt answer is a cancelled pick: no message, no file, and the flag drops.
    source_.answerRegion(std::nullopt);

    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_FALSE(running);
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ScreenshotFlowTest, ADialogCancelledOnTheDesktopIsReportedNotAsAFailure)
{
    pennoxa::test::LogCapture log;
    useFolder(folder_.path());
    source_.desktopCancels = true;
    source_.failure = QStringLiteral("the desktop's screenshot dialog was dismissed");
    flow_->takeScreenshot();

    ASSERT_EQ(messages.size(), 1);
    // A cancel on the desktop gets cancelledMessage and is not logged with the failure prefix.
    EXPECT_EQ(messages[0].text, ScreenshotFlow::cancelledMessage);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_TRUE(log.linesStartingWith(QStringLiteral("Screenshot failed: ")).isEmpty()) << log.text();
    EXPECT_TRUE(QDir(folder_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(running);
}

TEST_F(ScreenshotFlowTest, TheFlowRunsUntilASlowDesktopAnswers)
{
    settings_.setScreenshotOutputMode(ScreenshotOutputMode::clipboard);
    // holdGrabs keeps the grab unanswered, so the flow stays running with no message until
    // answerGrab.
    source_.holdGrabs = true;
    flow_->takeScreenshot();
    EXPECT_TRUE(running);
    EXPECT_TRUE(messages.isEmpty());

    source_.answerGrab();
    EXPECT_FALSE(running);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Screenshot copied to clipboard!"));
}

TEST_F(ScreenshotFlowTest, AFailureIsShownWithItsReasonAndLoggedOnce)
{
    pennoxa::test::LogCapture log;
    // The chosen folder does not exist, so writing fails; the reason reaches the message and
    // exactly one log line.
    useFolder(folder_.filePath(QStringLiteral("gone")));
    flow_->takeScreenshot();

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Screenshot failed: cannot write ")))
        << messages[0].text.toStdString();
    EXPECT_FALSE(messages[0].open);
    EXPECT_TRUE(previews.isEmpty());
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Screenshot failed: ")).size(), 1) << log.text();
    EXPECT_FALSE(running);
}

TEST_F(ScreenshotFlowTest, WithoutScreenCaptureTheUserIsToldAndNothingIsCaptured)
{
    source_.available = false;
    flow_->takeRegionScreenshot();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, ScreenshotFlow::unavailableMessage);
    // Nothing is grabbed, yet the running flag still goes up and down once.
    EXPECT_EQ(source_.grabs, 0);
    EXPECT_EQ(runningChanges, (QList<bool> { true, false }));
}

TEST_F(ScreenshotFlowTest, OverlappingFlowsShareOneRunningFlagTheFirstToFinishClearsIt)
{
    settings_.setScreenshotOutputMode(ScreenshotOutputMode::clipboard);
    flow_->takeRegionScreenshot();
    // The whole-screen shot finishes at once in clipboard mode and clears the shared flag while
    // the region is still waiting. This gives true, true, false, and then false again when the
    // region is answered.
    flow_->takeScreenshot();
    EXPECT_FALSE(running);
    ASSERT_TRUE(source_.pendingRegion);

    source_.answerRegion(QRect(0, 0, 4, 4));
    EXPECT_EQ(runningChanges, (QList<bool> { true, true, false, false }));
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(ScreenshotFlowTest, AScreenGoneBeforeTheRegionIsPickedGetsNoMessage)
{
    useFolder(folder_.path());
    flow_->takeRegionScreenshot();
    screenAlive = false;
    source_.answerRegion(QRect(0, 0, 4, 4));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(previews.isEmpty());
    // With the screen gone, the flow neither messages nor reports the flag dropping, so only the
    // first true is seen.
    EXPECT_EQ(runningChanges, (QList<bool> { true }));
}

} // namespace

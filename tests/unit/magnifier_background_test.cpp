/*
 * Exercises the magnifier background that DrawingState captures when the magnifier tool is
 * selected. The fixture points TMPDIR at a private folder, gives the state a fake desktop and
 * injects a compositor it can watch or make throw. Captures finish asynchronously, so tests poll
 * the event loop for the resulting path. The tests check when the file appears, when it is
 * replaced and when it is deleted, including captures that answer late or fail.
 */
#include "models/DrawingState.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace pennoxa;

namespace {

// The magnifier's picture: captured into the temporary folder, composited, kept only while the
// magnifier is the tool.
class MagnifierBackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TMPDIR is saved before being redirected, so the captured files land in temp and TearDown
        // can restore the old value.
        previousTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp.path().toUtf8());
        state.setCaptureSource(&desktop);
        // The compositor records the scene it was given and can be made to throw. It paints pixel
        // (0,0) red so a test can tell a composite from the raw capture. The second callable
        // supplies the logical size that ends up in the scene.
        state.setAnnotationCompositor(
            [this](const QImage& picture, const AnnotationScene& scene) {
                seen = scene;
                if (compositorFails) {
                    throw std::runtime_error("out of memory");
                }
                // Converting first lets the opaque red value be written to a known pixel format.
                QImage marked = picture.convertToFormat(QImage::Format_RGB32);
                marked.setPixel(0, 0, 0xFFFF0000);
                return marked;
            },
            [] { return QSizeF(8, 4); });
    }
    void TearDown() override { qputenv("TMPDIR", previousTmp); }

    // Only regular files are listed, so "." and ".." never count.
    QStringList files() const { return QDir(temp.path()).entryList(QDir::Files); }
    bool waitForPath()
    {
        // Polls the event loop for up to 5000 ms because the capture reports back asynchronously.
        return QTest::qWaitFor([&] { return state.magnifierBackgroundImagePath().has_value(); }, 5000);
    }

    QTemporaryDir temp;
    QByteArray previousTmp;
    FakeCaptureSource desktop;
    FakeClock time;
    // This is declared after `time` because member initialisation follows declaration order and
    // this line needs time.clock().
    DrawingState state { time.clock() };
    std::optional<AnnotationScene> seen;
    bool compositorFails = false;
    pennoxa::test::LogCapture log;
};

TEST_F(MagnifierBackgroundTest, TheLensPictureIsTheCompositeAndGoesWithTheTool)
{
    state.setTool(DrawingTool::freehand);
    drawStroke(state, { { 1, 1 }, { 5, 2 } });
    state.setTool(DrawingTool::magnifier);
    ASSERT_TRUE(waitForPath());
    const QString path = *state.magnifierBackgroundImagePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(temp.path()).absolutePath());
    const QImage shown(path);
    // (0,0) comes from the compositor, while (5,2) keeps the fake desktop's blue, showing the
    // composite is drawn over the capture.
    EXPECT_EQ(shown.pixel(0, 0), 0xFFFF0000u); // drawn by the compositor
    EXPECT_EQ(shown.pixel(5, 2), QColor(Qt::blue).rgb()); // the desktop beneath
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(seen->strokes.size(), 1);
    EXPECT_EQ(seen->logicalSize, QSizeF(8, 4));

    // Leaving the magnifier both clears the path and deletes the file at once, with no wait.
    state.setTool(DrawingTool::freehand);
    EXPECT_FALSE(state.magnifierBackgroundImagePath().has_value());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MagnifierBackgroundTest, SelectingTheMagnifierAgainReplacesTheFile)
{
    state.setTool(DrawingTool::magnifier);
    ASSERT_TRUE(waitForPath());
    const QString first = *state.magnifierBackgroundImagePath();
    // Selecting the tool again starts a new capture. The wait runs until the path differs, and the
    // old file must be gone.
    state.setTool(DrawingTool::magnifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.magnifierBackgroundImagePath() != first; }, 5000));
    EXPECT_EQ(files().size(), 1);
    EXPECT_FALSE(QFile::exists(first));
}

TEST_F(MagnifierBackgroundTest, APictureArrivingAfterTheToolChangedIsDeleted)
{
    // With holdFiles set, the capture stays pending until answerHeldFile, so the tool can be
    // changed before the picture arrives.
    desktop.holdFiles = true;
    state.setTool(DrawingTool::magnifier);
    state.setTool(DrawingTool::highlighter);
    desktop.answerHeldFile();
    // A short wait lets the late answer be handled before the checks run.
    QTest::qWait(50);
    EXPECT_FALSE(state.magnifierBackgroundImagePath().has_value());
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MagnifierBackgroundTest, FailuresKeepThePathAndLeaveNoFile)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* logged;
    };
    // Each case breaks a different stage. The logged line is the fixed prefix followed by the
    // thrown message.
    const Case cases[] = {
        { "capture refused", [this] { desktop.fail = true; },
            "Failed to capture magnifier background: no X server" },
        { "compositing fails", [this] { compositorFails = true; },
            "Failed to capture magnifier background: out of memory" },
    };
    for (const Case& c : cases) {
        // The flags are reset at the start of each pass, since the previous case left its own flag
        // set.
        desktop.fail = false;
        compositorFails = false;
        log.clear();
        c.arrange();
        state.setTool(DrawingTool::magnifier);
        // On failure no path ever appears, so the wait is for the capture to end instead.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isCapturingMagnifierBackground(); }, 5000)) << c.name;
        EXPECT_FALSE(state.magnifierBackgroundImagePath().has_value()) << c.name;
        EXPECT_TRUE(files().isEmpty()) << c.name;
        EXPECT_EQ(log.lines(), QStringList({ QString::fromLatin1(c.logged) })) << c.name;
    }
}

TEST_F(MagnifierBackgroundTest, AFileThatIsNoPictureIsLoggedAndRemoved)
{
    desktop.holdFiles = true;
    state.setTool(DrawingTool::magnifier);
    // The held file's path is known before the capture answers, so its contents can be replaced
    // with bytes that do not load as an image.
    QFile broken(desktop.heldFiles.front().first);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("not a png");
    broken.close();
    desktop.answerHeldFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !state.isCapturingMagnifierBackground(); }, 5000));
    // Only the prefix is checked, because the text after it is not fixed by this test.
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Failed to capture magnifier background: ")).size(), 1);
    EXPECT_TRUE(files().isEmpty());
}

TEST_F(MagnifierBackgroundTest, TheFileDoesNotOutliveTheState)
{
    {
        // This second state shares the fixture's desktop and temp folder, so files() sees its
        // capture.
        DrawingState leaving(time.clock());
        leaving.setCaptureSource(&desktop);
        leaving.setTool(DrawingTool::magnifier);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return leaving.magnifierBackgroundImagePath().has_value(); }, 5000));
        EXPECT_EQ(files().size(), 1);
    }
    // Destroying the state removed its file.
    EXPECT_TRUE(files().isEmpty());

    desktop.holdFiles = true;
    {
        DrawingState leaving(time.clock());
        leaving.setCaptureSource(&desktop);
        leaving.setTool(DrawingTool::magnifier);
    }
    // Even when the state is gone before the answer comes, nothing stays in the folder.
    desktop.answerHeldFile(); // the capture answers after its state is gone
    EXPECT_TRUE(files().isEmpty());
}

} // namespace

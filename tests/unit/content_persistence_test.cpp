/*
 * Tests how DrawingState writes its drawing to a JSON content file and reads it back, either at
 * once with saveContent and loadContent or on a worker with loadContentInBackground. A load
 * replaces strokes, text and blur regions and empties the history, while a missing file changes
 * nothing. A malformed, too deep or too large file leaves the drawing untouched, is moved to a
 * numbered .bak and is logged once. A failed save keeps the previous file. The fixture places the
 * data home in a temporary folder and captures log lines.
 */
#include "models/ContentFile.h"
#include "models/DrawingState.h"
#include "models/JsonReader.h"
#include "support/LogCapture.h"
#include "support/ModelFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

using namespace pennoxa;

namespace {

class ContentPersistenceTest : public ::testing::Test {
protected:
    // Every test writes to the content file, so asserting that it lies inside the temporary data
    // home keeps a test from reaching a real drawing.
    void SetUp() override { ASSERT_TRUE(DrawingState::contentFilePath().startsWith(dataHome.path())); }

    static QString path() { return DrawingState::contentFilePath(); }

    static void writeFile(const QString& filePath, const QByteArray& bytes)
    {
        // Creates the data folder first, because tests write the file before any save has made it.
        QDir().mkpath(QFileInfo(filePath).absolutePath());
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static QByteArray readFile(const QString& filePath)
    {
        QFile file(filePath);
        // A missing or unreadable file reads as empty bytes, which the tests then compare against.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // One arrow stroke, one text element with a non-ASCII letter and one blur region, so a round
    // trip covers all three lists and UTF-8 text.
    void drawSomething(DrawingState& target)
    {
        target.setTool(DrawingTool::arrow);
        drawStroke(target, { { 1.5, 2.25 }, { 300, 400 } });
        target.setTool(DrawingTool::text);
        target.addTextElement(QStringLiteral("h\u00e9llo"), { 10, 20 });
        target.addBlurRegion({ QStringLiteral("5"), 0, 0, 64, 48, { 7 } });
    }

    TemporaryDataHome dataHome;
    FakeClock time;
    DrawingState state { time.clock() };
    pennoxa::test::LogCapture log;
};

} // namespace

TEST_F(ContentPersistenceTest, SavesCompactJsonWithKeysInOrder)
{
    state.setTool(DrawingTool::line);
    drawStroke(state, { { 1, 2 }, { 3, 4.5 } });
    state.toggleWhiteboardMode();
    state.saveContent();
    // Compares exact bytes: no spaces, a fixed key order, whole numbers written with .0, each
    // point as dx, dy and ts, and the tool written by name.
    EXPECT_EQ(readFile(path()).toStdString(),
        R"({"strokes":[{"points":[{"dx":1.0,"dy":2.0,"ts":1700000000000},{"dx":3.0,"dy":4.5,"ts":1700000000000}],)"
        R"("color":4294198070,"strokeWidth":12.0,"strokeCap":1,"tool":"line"}],"textElements":[],"blurRegions":[],)"
        R"("whiteboardMode":true})");
    EXPECT_TRUE(log.lines().isEmpty());
    // Nothing of the atomic write is left behind.
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
        QStringList { "drawing_content.json" });
}

TEST_F(ContentPersistenceTest, LoadingRestoresWhatWasSaved)
{
    drawSomething(state);
    state.toggleWhiteboardMode();
    // A laser stroke is drawn last; the restored state has no laser strokes, so they do not come
    // back from the file.
    state.setTool(DrawingTool::laserPointer);
    drawStroke(state, { { 0, 0 }, { 9, 9 } });
    state.saveContent();

    DrawingState restored(time.clock());
    QSignalSpy changed(&restored, &DrawingState::changed);
    restored.loadContent();
    // One changed signal for the whole load, not one per item.
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(restored.strokes().size(), 1);
    const Stroke& arrow = *restored.strokes().front();
    EXPECT_EQ(arrow.tool(), DrawingTool::arrow);
    EXPECT_EQ(arrow.points().front().position, QPointF(1.5, 2.25));
    EXPECT_EQ(arrow.points().back().position, QPointF(300, 400));
    ASSERT_EQ(restored.textElements().size(), 1);
    EXPECT_EQ(restored.textElements().front().text, QStringLiteral("h\u00e9llo"));
    // The text element's id survives the round trip and is not reissued on load.
    EXPECT_EQ(restored.textElements().front().id, state.textElements().front().id);
    ASSERT_EQ(restored.blurRegions().size(), 1);
    EXPECT_EQ(restored.blurRegions().front().effect.sigma, 7.0);
    EXPECT_TRUE(restored.isWhiteboardMode());
    EXPECT_TRUE(restored.laserStrokes().isEmpty());
}

TEST_F(ContentPersistenceTest, LoadingReplacesTheDrawingAndEmptiesTheHistory)
{
    // The empty save comes before any drawing, so the load below brings back nothing while undo
    // and redo history both exist, which shows that the load clears both.
    state.saveContent(); // an empty drawing
    drawSomething(state);
    state.undo();
    ASSERT_TRUE(state.canUndo() && state.canRedo());
    state.loadContent();
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_FALSE(state.canUndo());
    EXPECT_FALSE(state.canRedo());
    state.undo();
    EXPECT_TRUE(state.strokes().isEmpty());
}

TEST_F(ContentPersistenceTest, MissingFileChangesNothing)
{
    // No save has run in this test, so there is no file, and loadContent neither signals, logs,
    // nor touches the history.
    drawSomething(state);
    QSignalSpy changed(&state, &DrawingState::changed);
    state.loadContent();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_TRUE(state.canUndo());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ContentPersistenceTest, WhiteboardFlagIsOnlyEverTurnedOn)
{
    // Only the JSON boolean true turns whiteboard mode on. false, a string, a number or a missing
    // key never turn it off, so a mode already on stays on; each case runs from both starting
    // modes.
    const std::pair<const char*, bool> cases[] = {
        { R"({"whiteboardMode":true})", true },
        { R"({"whiteboardMode":false})", false },
        { R"({"whiteboardMode":"true"})", false },
        { R"({"whiteboardMode":1})", false },
        { R"({})", false },
    };
    for (const auto& [text, turnsOn] : cases) {
        for (bool startsOn : { false, true }) {
            DrawingState target(time.clock());
            if (startsOn) {
                target.toggleWhiteboardMode(true);
            }
            writeFile(path(), text);
            target.loadContent();
            EXPECT_EQ(target.isWhiteboardMode(), startsOn || turnsOn) << text;
            EXPECT_TRUE(target.strokes().isEmpty());
        }
    }
}

TEST_F(ContentPersistenceTest, NullListsCountAsEmpty)
{
    drawSomething(state);
    // blurRegions is absent and the other two lists are null. All three come out empty with no
    // logged error, so the earlier drawing is replaced, not kept.
    writeFile(path(), R"({"strokes":null,"textElements":null})");
    state.loadContent();
    EXPECT_TRUE(state.strokes().isEmpty());
    EXPECT_TRUE(state.textElements().isEmpty());
    EXPECT_TRUE(state.blurRegions().isEmpty());
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ContentPersistenceTest, AStrokeWithoutAToolNameKeepsTheDrawing)
{
    // The second stroke's tool is a number and the third has none. Both load as freehand without
    // an error, unlike a bad strokeCap, which rejects the whole file.
    writeFile(path(),
        R"({"strokes":[{"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":"line"},)"
        R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":7},)"
        R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":1}]})");
    state.loadContent();
    ASSERT_EQ(state.strokes().size(), 3);
    EXPECT_EQ(state.strokes()[0]->tool(), DrawingTool::line);
    EXPECT_EQ(state.strokes()[1]->tool(), DrawingTool::freehand);
    EXPECT_EQ(state.strokes()[2]->tool(), DrawingTool::freehand);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(ContentPersistenceTest, UnknownKeysAreIgnoredAndTheFirstOfTwinKeysCounts)
{
    // whiteboardMode true and the one-region blurRegions come first, so they win over the later
    // false and the malformed [7], which is never reported. Unknown keys holding nested,
    // stroke-like content have no effect.
    writeFile(path(),
        R"({"version":{"strokes":[1,{"a":[2]}]},"extra":[{"whiteboardMode":false}],"whiteboardMode":true,)"
        R"("blurRegions":[{"id":"1","left":0,"top":0,"right":10,"bottom":10}],"blurRegions":[7],)"
        R"("whiteboardMode":false})");
    state.loadContent();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(state.isWhiteboardMode());
    EXPECT_EQ(state.blurRegions().size(), 1);
}

struct BadFileCase {
    const char* name;
    const char* content;
};

// Prints a case by its name, so gtest output shows the name and not the long content strings.
void PrintTo(const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

// Hostile nesting, once at the top and once inside the first point, as a crafted file holds it.
const std::string deepArrays(300000, '[');
// The deep brackets begin inside the first stroke's points list, so the depth limit must also hold
// while a stroke is being read.
const std::string deepInsidePoint = R"({"strokes":[{"points":[)" + std::string(300000, '[');
// Forty levels under an unknown key, counted with the top-level object, go past json::maxDepth, so
// skipping a key still counts its depth.
const std::string unknownKeyTooDeep = R"({"later":)" + std::string(40, '[') + std::string(40, ']') + "}";

class BadContentFileTest : public ContentPersistenceTest,
                           public ::testing::WithParamInterface<BadFileCase> { };

TEST_P(BadContentFileTest, KeepsTheStateAndSetsTheFileAside)
{
    drawSomething(state);
    // The version is compared afterwards to show that the failed load changed nothing.
    const quint64 version = state.version();
    writeFile(path(), GetParam().content);

    state.loadContent();
    EXPECT_EQ(state.version(), version);
    EXPECT_EQ(state.strokes().size(), 1);
    EXPECT_EQ(state.textElements().size(), 1);
    EXPECT_TRUE(state.canUndo());
    const QStringList failures = log.linesStartingWith(QStringLiteral("Error loading drawing content: "));
    ASSERT_EQ(failures.size(), 1) << log.lines().join('\n').toStdString();
    // The log line names the .bak path the file was moved to.
    EXPECT_TRUE(failures.front().contains(QStringLiteral("drawing_content.json.bak")));

    // The user's file survives the next save under its new name.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(readFile(path() + ".bak"), QByteArray(GetParam().content));
    state.saveContent();
    EXPECT_EQ(readFile(path() + ".bak"), QByteArray(GetParam().content));
    // The new file holds the drawing still in memory, starting with its one stroke.
    EXPECT_TRUE(readFile(path()).startsWith(R"({"strokes":[{)"));
}

INSTANTIATE_TEST_SUITE_P(ContentFile, BadContentFileTest,
    ::testing::Values(BadFileCase { "notJson", "{\"strokes\": [" }, BadFileCase { "empty", "" },
        BadFileCase { "topLevelArray", "[]" }, BadFileCase { "strokesNotAList", R"({"strokes":5})" },
        BadFileCase { "secondStrokeCapSeven",
            R"({"strokes":[{"points":[],"color":0,"strokeWidth":1,"strokeCap":1,"tool":"line"},)"
            R"({"points":[],"color":0,"strokeWidth":1,"strokeCap":7,"tool":"line"}]})" },
        BadFileCase { "strokesAnObject", R"({"strokes":{}})" },
        BadFileCase { "strokeNotAnObject", R"({"strokes":[[]]})" },
        BadFileCase { "trailingGarbage", R"({"strokes":[]} x)" },
        BadFileCase { "textWithoutText",
            R"({"textElements":[{"id":"1","px":1,"py":2,"color":0,"fontSize":16,"ts":3}]})" },
        BadFileCase { "regionWithoutEdges", R"({"blurRegions":[{"id":"1"}]})" },
        BadFileCase { "deepArrays", deepArrays.c_str() },
        BadFileCase { "deepInsidePoint", deepInsidePoint.c_str() },
        BadFileCase { "unknownKeyTooDeep", unknownKeyTooDeep.c_str() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContentPersistenceTest, NestingUpToTheLimitIsRead)
{
    // Unknown keys may nest, as long as the whole stays within the limit.
    const int depth = json::maxDepth - 1; // the top-level object is the first level
    // depth arrays inside the top-level object make exactly maxDepth levels, the most the reader
    // accepts, while unknownKeyTooDeep above goes past it.
    writeFile(path(),
        R"({"strokes":[],"later":)" + QByteArray(depth, '[') + QByteArray(depth, ']')
            + R"(,"whiteboardMode":true})");
    state.loadContent();
    EXPECT_TRUE(state.isWhiteboardMode());
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
}

TEST_F(ContentPersistenceTest, AnAbsurdlyLargeFileIsKeptAsideUnread)
{
    drawSomething(state);
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{");
        // resize extends the file past maxFileSize after a single brace, so the size check must
        // refuse it before reading; the .bak keeps the full size.
        ASSERT_TRUE(file.resize(ContentFile::maxFileSize + 1)); // sparse: costs no disk
    }
    state.loadContent();
    EXPECT_EQ(state.strokes().size(), 1);
    const QStringList failures = log.linesStartingWith(QStringLiteral("Error loading drawing content: "));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.front().contains(QStringLiteral("larger than"))) << failures.front().toStdString();
    EXPECT_EQ(QFileInfo(path() + ".bak").size(), ContentFile::maxFileSize + 1);
}

TEST_F(ContentPersistenceTest, EveryBadFileGetsItsOwnBackup)
{
    // Each load finds a new bad file while older backups exist. The suffix counts up from .bak to
    // .bak.1 and .bak.2, so no earlier file is overwritten.
    for (const char* content : { "first", "second", "third" }) {
        writeFile(path(), content);
        state.loadContent();
    }
    EXPECT_EQ(readFile(path() + ".bak"), QByteArray("first"));
    EXPECT_EQ(readFile(path() + ".bak.1"), QByteArray("second"));
    EXPECT_EQ(readFile(path() + ".bak.2"), QByteArray("third"));
}

TEST_F(ContentPersistenceTest, ASaveThatFailsKeepsThePreviousFile)
{
    state.saveContent();
    const QByteArray previous = readFile(path());
    ASSERT_FALSE(previous.isEmpty());
    state.setTool(DrawingTool::freehand);
    state.startStroke({ 0, 0 });
    // 2000 points make the JSON far larger than the 4 KiB limit set below, so the write has to
    // fail partway.
    for (int i = 0; i < 2000; ++i) {
        state.addPointToStroke({ i * 1.5, i * 0.25 });
    }
    state.endStroke();

    // A full disk: the kernel refuses to grow any file past 4 KiB.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    state.saveContent();
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    // The previous file is intact, one save error is logged, and the folder again holds only the
    // target file, so the partial write left no extra file.
    EXPECT_EQ(readFile(path()), previous);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error saving drawing content: ")).size(), 1);
    EXPECT_EQ(QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files),
        QStringList { "drawing_content.json" });
}

TEST_F(ContentPersistenceTest, SaveCreatesTheDataFolderAndReportsWhenItCannot)
{
    const QString folder = QFileInfo(path()).absolutePath();
    // The folder does not exist yet, so the first save has to create it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    state.saveContent();
    EXPECT_TRUE(QFile::exists(path()));

    // A file where the data folder should be.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    writeFile(folder, "in the way");
    state.saveContent();
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error saving drawing content: ")).size(), 1);
    // The save fails with one logged error and neither replaces nor removes the file standing
    // where the folder should be.
    EXPECT_EQ(readFile(folder), QByteArray("in the way"));
}

// Reading on a worker leaves the UI free; the drawing arrives with contentLoaded().
class BackgroundLoadTest : public ContentPersistenceTest {
protected:
    void loadAndWait(DrawingState& target)
    {
        // The spy is made before the load starts, so an early contentLoaded is still counted;
        // isLoadingContent stays true until the signal arrives.
        QSignalSpy loaded(&target, &DrawingState::contentLoaded);
        target.loadContentInBackground();
        ASSERT_TRUE(target.isLoadingContent());
        ASSERT_TRUE(loaded.wait(5000));
        EXPECT_FALSE(target.isLoadingContent());
    }
};

TEST_F(BackgroundLoadTest, RestoresTheDrawingAndEmptiesTheHistory)
{
    drawSomething(state);
    state.saveContent();

    DrawingState restored(time.clock());
    restored.setTool(DrawingTool::freehand);
    loadAndWait(restored);
    ASSERT_EQ(restored.strokes().size(), 1);
    EXPECT_EQ(restored.strokes().front()->tool(), DrawingTool::arrow);
    EXPECT_EQ(restored.textElements().size(), 1);
    EXPECT_EQ(restored.blurRegions().size(), 1);
    restored.undo();
    // Undo after the load has nothing to take back, so the loaded stroke stays.
    EXPECT_EQ(restored.strokes().size(), 1) << "the history was not emptied";
}

TEST_F(BackgroundLoadTest, StrokesDrawnWhileReadingStayOnTopWithTheirHistory)
{
    drawSomething(state);
    state.saveContent();

    DrawingState restored(time.clock());
    QSignalSpy loaded(&restored, &DrawingState::contentLoaded);
    restored.loadContentInBackground();
    restored.setTool(DrawingTool::freehand);
    // This stroke is drawn while the read may still be running. After contentLoaded the loaded
    // content sits beneath it, and undo removes only the new stroke.
    drawStroke(restored, { { 5, 5 }, { 50, 50 } });
    ASSERT_TRUE(loaded.wait(5000));
    ASSERT_EQ(restored.strokes().size(), 2);
    EXPECT_EQ(restored.strokes().front()->tool(), DrawingTool::arrow);
    EXPECT_EQ(restored.strokes().back()->tool(), DrawingTool::freehand);
    restored.undo();
    ASSERT_EQ(restored.strokes().size(), 1);
    EXPECT_EQ(restored.strokes().front()->tool(), DrawingTool::arrow);
}

TEST_F(BackgroundLoadTest, SavingBeforeTheReadIsDoneKeepsTheDrawing)
{
    drawSomething(state);
    state.saveContent();
    const QByteArray saved = readFile(path());

    DrawingState restored(time.clock());
    restored.loadContentInBackground();
    // saveContent during a load finishes the read first. Afterwards nothing is loading, the stroke
    // from the file is present, and the file is rewritten with the same bytes instead of an empty
    // drawing.
    restored.saveContent(); // a quit right after the start
    EXPECT_FALSE(restored.isLoadingContent());
    EXPECT_EQ(restored.strokes().size(), 1);
    EXPECT_EQ(readFile(path()), saved);
}

TEST_F(BackgroundLoadTest, MissingOrMalformedFilesChangeNothingAndTheBadFileIsKeptAside)
{
    DrawingState empty(time.clock());
    QSignalSpy changed(&empty, &DrawingState::changed);
    // No file exists yet, so the first load finds nothing and sends no changed signal.
    loadAndWait(empty);
    EXPECT_EQ(changed.count(), 0);

    // The stroke lacks color, width and cap, so the file is malformed; the background load also
    // moves it to .bak and logs once.
    writeFile(path(), R"({"strokes":[{"points":[]}]})");
    loadAndWait(empty);
    EXPECT_TRUE(empty.strokes().isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(QFile::exists(path() + ".bak"));
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("Error loading drawing content: ")).size(), 1);
}

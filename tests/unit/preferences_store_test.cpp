/*
 * Tests PreferencesStore, which keeps typed values in memory and writes them as a JSON file: a
 * missing file opens as an empty store, and setters change memory at once. Changes reach the file
 * on the next event-loop turn, on flush or when the store is destroyed, and reload flushes before
 * rereading. A file that cannot be parsed is moved aside to a .bak name with one log line, and the
 * store starts from defaults. Each test gets its own temporary folder and file path from the
 * fixture.
 */
#include "models/PreferencesStore.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

class PreferencesStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("preferences.json"));
    }

    // An ASSERT in this void helper ends only the helper, not the calling test; an empty filePath
    // means the fixture's path.
    void writeFile(const QByteArray& content, const QString& filePath = {}) const
    {
        QFile file(filePath.isEmpty() ? path : filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Gives an empty array when the file cannot be opened, so a missing file reads the same as an
    // empty one.
    QByteArray readFile(const QString& filePath = {}) const
    {
        QFile file(filePath.isEmpty() ? path : filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A failed open is reported as a non-fatal failure carrying the store's error text, and null
    // is returned.
    std::unique_ptr<PreferencesStore> open() const
    {
        QString error;
        auto store = PreferencesStore::open(path, &error);
        EXPECT_TRUE(store) << error.toStdString();
        return store;
    }

    QTemporaryDir dir;
    QString path;
    test::LogCapture log;
};

TEST_F(PreferencesStoreTest, MissingFileIsAnEmptyStore)
{
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys().isEmpty());
    EXPECT_FALSE(store->value(QStringLiteral("anything")));
    EXPECT_FALSE(QFile::exists(path)); // nothing is written until something is set
}

// Keys come back sorted, not in the order they were set: flag, color, x, name, ids are listed as
// color, flag, ids, name, x. The inner block destroys the first store before the file is reopened.
TEST_F(PreferencesStoreTest, EveryTypeSurvivesTheFileWithItsType)
{
    {
        const auto store = open();
        store->setBool(QStringLiteral("flag"), true);
        store->setInt(QStringLiteral("color"), 0xFFDC2626LL);
        store->setDouble(QStringLiteral("x"), 20.0);
        store->setString(QStringLiteral("name"), QStringLiteral("Zoë \"quoted\""));
        store->setStringList(QStringLiteral("ids"), { QStringLiteral("0"), QStringLiteral("1") });
        ASSERT_TRUE(store->flush());
    }

    const QByteArray text = readFile();
    // A whole double is written as 20.0, not 20, so it reads back as a double; 0xFFDC2626 is
    // written as the decimal 4292617766 and stays a 64-bit integer.
    EXPECT_TRUE(text.contains("\"x\": 20.0")) << text.toStdString();
    EXPECT_TRUE(text.contains("\"color\": 4292617766")) << text.toStdString();

    const auto store = open();
    EXPECT_EQ(store->keys(),
        QStringList({ QStringLiteral("color"), QStringLiteral("flag"), QStringLiteral("ids"),
            QStringLiteral("name"), QStringLiteral("x") }));
    EXPECT_EQ(store->getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(store->getInt(QStringLiteral("color")), 0xFFDC2626LL);
    EXPECT_EQ(store->getDouble(QStringLiteral("x")), 20.0);
    EXPECT_EQ(store->getString(QStringLiteral("name")), QStringLiteral("Zoë \"quoted\""));
    EXPECT_EQ(store->getStringList(QStringLiteral("ids")), QStringList({ "0", "1" }));

    // A getter answers only for its own type.
    EXPECT_FALSE(store->getDouble(QStringLiteral("color")));
    // Numbers are not converted either: 20.0 is not offered as an int, nor the integer color as a
    // double.
    EXPECT_FALSE(store->getInt(QStringLiteral("x")));
    EXPECT_FALSE(store->getString(QStringLiteral("flag")));
    EXPECT_FALSE(store->getStringList(QStringLiteral("name")));
}

TEST_F(PreferencesStoreTest, WritesReachTheFileOnTheNextTurnOfTheEventLoop)
{
    const auto store = open();
    store->setBool(QStringLiteral("a"), true);
    store->setInt(QStringLiteral("b"), 7);
    EXPECT_EQ(store->getInt(QStringLiteral("b")), 7); // memory at once
    // Nothing is on disk yet, not even an empty file, until the event loop runs.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(store->hasPendingChanges());

    QCoreApplication::processEvents();

    EXPECT_FALSE(store->hasPendingChanges());
    const auto reread = open();
    EXPECT_EQ(reread->getBool(QStringLiteral("a")), true);
    EXPECT_EQ(reread->getInt(QStringLiteral("b")), 7);
    // QSaveFile leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("preferences.json") });
}

TEST_F(PreferencesStoreTest, RemoveTakesTheKeyOutOfTheFile)
{
    const auto store = open();
    store->setString(QStringLiteral("screenshot_path"), QStringLiteral("/tmp"));
    store->setBool(QStringLiteral("keep"), false);
    ASSERT_TRUE(store->flush());
    // Removal counts as a change, so the second flush rewrites the file without the key.
    store->remove(QStringLiteral("screenshot_path"));
    ASSERT_TRUE(store->flush());

    const auto reread = open();
    EXPECT_EQ(reread->keys(), QStringList { QStringLiteral("keep") });
}

TEST_F(PreferencesStoreTest, DestroyingTheStoreWritesPendingChanges)
{
    // Each open() returns a temporary that is destroyed at the end of its statement, so the first
    // store writes its change before the second one reads the file.
    open()->setString(QStringLiteral("theme_mode"), QStringLiteral("dark"));
    EXPECT_EQ(open()->getString(QStringLiteral("theme_mode")), QStringLiteral("dark"));
}

TEST_F(PreferencesStoreTest, NonFiniteDoublesAreRefused)
{
    const auto store = open();
    store->setDouble(QStringLiteral("x"), 5.0);
    // Non-finite values are refused with false and leave the earlier 5.0 in place; JSON has no
    // form for NaN or infinity.
    EXPECT_FALSE(store->setDouble(QStringLiteral("x"), std::nan("")));
    EXPECT_FALSE(store->setDouble(QStringLiteral("x"), INFINITY));
    EXPECT_EQ(store->getDouble(QStringLiteral("x")), 5.0);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(open()->getDouble(QStringLiteral("x")), 5.0);
}

TEST_F(PreferencesStoreTest, ReloadWritesPendingChangesThenReadsTheFile)
{
    const auto store = open();
    store->setInt(QStringLiteral("mine"), 1);
    // Reload writes the unsaved 1 first, so it is not lost when the file is reread.
    ASSERT_TRUE(store->reload());
    EXPECT_EQ(store->getInt(QStringLiteral("mine")), 1);

    // A change made to the file from outside replaces the value in memory on the next reload.
    writeFile(R"({"mine": 2, "theirs": true})");
    ASSERT_TRUE(store->reload());
    EXPECT_EQ(store->getInt(QStringLiteral("mine")), 2);
    EXPECT_EQ(store->getBool(QStringLiteral("theirs")), true);
}

TEST_F(PreferencesStoreTest, ValuesOfUnknownTypesAreSkipped)
{
    // Nested objects, mixed arrays, null and 18446744073709551615, which is past the signed 64-bit
    // range, are dropped; an empty array stays as an empty string list. Skipping them writes no
    // log line.
    writeFile(R"({"nested": {"a": 1}, "mixed": ["a", 1], "nothing": null,
                 "huge": 18446744073709551615, "fine": "yes", "empty": []})");
    const auto store = open();
    EXPECT_EQ(store->keys(), QStringList({ QStringLiteral("empty"), QStringLiteral("fine") }));
    EXPECT_EQ(store->getStringList(QStringLiteral("empty")), QStringList());
    EXPECT_TRUE(log.lines().isEmpty());
}

struct BrokenFileCase {
    const char* name;
    QByteArray content;
    friend void PrintTo(const BrokenFileCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenPreferencesFileTest : public PreferencesStoreTest,
                                  public ::testing::WithParamInterface<BrokenFileCase> { };

TEST_P(BrokenPreferencesFileTest, IsKeptAsideWithOneLogLineAndDefaultsApply)
{
    writeFile(GetParam().content);
    const auto store = open();
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys().isEmpty());

    // The broken file keeps its bytes under the path plus .bak, and the original name is left free
    // for a fresh file.
    const QString aside = path + QStringLiteral(".bak");
    EXPECT_EQ(readFile(aside), GetParam().content);
    EXPECT_FALSE(QFile::exists(path));
    // Exactly one log line, starting with the fixed prefix and naming where the file was kept.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Error loading preferences: ")))
        << log.lines()[0].toStdString();
    EXPECT_TRUE(log.lines()[0].contains(aside)) << log.lines()[0].toStdString();

    // The store works on from the defaults without touching the kept file.
    store->setBool(QStringLiteral("flag"), true);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(readFile(aside), GetParam().content);
    EXPECT_EQ(open()->getBool(QStringLiteral("flag")), true);
}

// The two deep cases nest hundreds of thousands of levels, and tooLarge wraps maxFileSize spaces
// in 10 more bytes, so that file is larger than maxFileSize.
INSTANTIATE_TEST_SUITE_P(Files, BrokenPreferencesFileTest,
    ::testing::Values(BrokenFileCase { "truncated", R"({"theme_mode": "da)" }, BrokenFileCase { "empty", "" },
        BrokenFileCase { "array", R"(["theme_mode"])" }, BrokenFileCase { "string", R"("dark")" },
        BrokenFileCase { "binary", QByteArray("\x00\x01\x02", 3) },
        BrokenFileCase { "deepArrays", QByteArray(300000, '[') },
        BrokenFileCase { "deepObjects", QByteArray(R"({"a":)").repeated(100000) },
        BrokenFileCase {
            "tooLarge", R"({"pad":")" + QByteArray(PreferencesStore::maxFileSize, ' ') + R"("})" }),
    [](const auto& info) { return std::string(info.param.name); });

// With .bak and .bak.1 taken, the broken third file goes to .bak.2, and neither earlier file is
// touched.
TEST_F(PreferencesStoreTest, AnEarlierKeptFileIsNeverOverwritten)
{
    writeFile("first", path + QStringLiteral(".bak"));
    writeFile("second", path + QStringLiteral(".bak.1"));
    writeFile("third");

    ASSERT_TRUE(open());

    EXPECT_EQ(readFile(path + QStringLiteral(".bak")), QByteArray("first"));
    EXPECT_EQ(readFile(path + QStringLiteral(".bak.1")), QByteArray("second"));
    EXPECT_EQ(readFile(path + QStringLiteral(".bak.2")), QByteArray("third"));
}

TEST_F(PreferencesStoreTest, AFileThatCannotBeReadMakesNoStore)
{
    // A folder at the file's path cannot be read as a file, so open gives no store and names the
    // path in its error.
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    QString error;
    EXPECT_FALSE(PreferencesStore::open(path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
}

TEST_F(PreferencesStoreTest, MissingFolderIsCreatedOnFirstWrite)
{
    const QString nested = dir.filePath(QStringLiteral("config/pennoxa/preferences.json"));
    // The two parent folders do not exist when the store is opened; flush still succeeds and the
    // file appears.
    auto store = PreferencesStore::open(nested);
    ASSERT_TRUE(store);
    store->setBool(QStringLiteral("a"), true);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(QFile::exists(nested));
}

TEST_F(PreferencesStoreTest, DefaultFileLivesInTheConfigFolderOfTheApplication)
{
    // The variable and the application name are saved and put back around the check; EXPECT rather
    // than ASSERT lets the restore run even when the check fails.
    const QByteArray previousConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString previousName = QCoreApplication::applicationName();
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    QCoreApplication::setApplicationName(QStringLiteral("pennoxa"));

    EXPECT_EQ(PreferencesStore::defaultFilePath(), dir.path() + QStringLiteral("/pennoxa/preferences.json"));

    QCoreApplication::setApplicationName(previousName);
    qputenv("XDG_CONFIG_HOME", previousConfigHome);
}

struct ValueTextCase {
    const char* name;
    PreferenceValue value;
    QString text;
    friend void PrintTo(const ValueTextCase& c, std::ostream* os) { *os << c.name; }
};

class PreferencesStoreValueTextTest : public ::testing::TestWithParam<ValueTextCase> { };

// Whole doubles keep a .0 and lists print as [a, b], so a double such as 20.0 never reads like an
// integer.
TEST_P(PreferencesStoreValueTextTest, GivesTheFingerprintForm)
{
    EXPECT_EQ(preferenceValueText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, PreferencesStoreValueTextTest,
    ::testing::Values(ValueTextCase { "boolTrue", true, QStringLiteral("true") },
        ValueTextCase { "boolFalse", false, QStringLiteral("false") },
        ValueTextCase { "integer", qint64(4292617766LL), QStringLiteral("4292617766") },
        ValueTextCase { "wholeDouble", 20.0, QStringLiteral("20.0") },
        ValueTextCase { "fraction", 0.1, QStringLiteral("0.1") },
        ValueTextCase { "string", QStringLiteral("dark"), QStringLiteral("dark") },
        ValueTextCase { "list", QStringList { "0", "1" }, QStringLiteral("[0, 1]") },
        ValueTextCase { "emptyList", QStringList {}, QStringLiteral("[]") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

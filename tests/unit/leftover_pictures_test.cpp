/*
 * Checks the rules for finding and deleting leftover temporary pictures. The first test runs a
 * table of file names through isLeftoverPictureName. The fixture writes files into a temporary
 * folder and back-dates their times. It then calls sweepLeftoverPictures with the same `now` and
 * checks both the returned names and what is still on disk.
 */
#include "services/LeftoverPictures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace pennoxa;

namespace {

// The table fixes the accepted shape: one of the three prefixes, a non-empty run of digits and
// ".png". A trailing suffix such as ".Ab12Cd" is accepted, while ".tmp", another extension, a
// letter among the digits or any leading character is rejected.
TEST(LeftoverPictureNames, OnlyOurTemporaryPicturesMatch)
{
    const struct {
        const char* name;
        bool ours;
    } cases[] = {
        { "pennoxa_temp_1700000000000.png", true },
        { "pennoxa_temp_bg_1700000000000.png", true },
        { "pennoxa_overlay_1700000000000.png", true },
        { "pennoxa_overlay_1700000000000.png.Ab12Cd", true },
        { "pennoxa_overlay_.png", false },
        { "pennoxa_overlay_17x.png", false },
        { "pennoxa_overlay_1700000000000.jpg", false },
        { "pennoxa_overlay_1700000000000.png.tmp", false },
        { "pennoxa_preferences.json", false },
        { "xpennoxa_temp_1700000000000.png", false },
        { "Pennoxa Screenshot 2024-03-07 at 2.05.09 PM.png", false },
    };
    for (const auto& c : cases) {
        // Streaming the name labels a failing row, because the loop otherwise reports every row
        // from the same place.
        EXPECT_EQ(isLeftoverPictureName(QString::fromUtf8(c.name)), c.ours) << c.name;
    }
}

class LeftoverPictureSweep : public ::testing::Test {
protected:
    // Every later step writes into temp, so a folder that could not be created stops the test
    // here.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString path(const QString& name) const { return QDir(temp.path()).filePath(name); }

    // A file last written ageMs before now.
    void write(const QString& name, qint64 ageMs)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        age(name, ageMs);
    }

    void age(const QString& name, qint64 ageMs)
    {
        // Integer division drops the milliseconds. For example, now = 1700000000500 and ageMs =
        // 61000 give 1699999939 seconds, so a file can look up to a second older than asked.
        const time_t when = static_cast<time_t>((now - ageMs) / 1000);
        const struct timeval times[2] = { { when, 0 }, { when, 0 } };
        // lutimes sets the access and modification times of a link itself, not of its target, so
        // ageing the link in the link test leaves precious.png untouched.
        ASSERT_EQ(::lutimes(QFile::encodeName(path(name)).constData(), times), 0);
    }

    QTemporaryDir temp;
    // Taken once and passed to the sweep, so the file ages and the sweep's cutoff are measured
    // from the same instant.
    qint64 now = QDateTime::currentMSecsSinceEpoch();
};

TEST_F(LeftoverPictureSweep, RemovesOnlyOldPicturesOfOurs)
{
    // These ages put the cutoff somewhere between 10 and 61 seconds: the 61-second and five-minute
    // files of ours go, and the 10-second one stays.
    write(QStringLiteral("pennoxa_overlay_1.png"), 5 * 60'000);
    write(QStringLiteral("pennoxa_temp_bg_2.png"), 61'000);
    write(QStringLiteral("pennoxa_overlay_3.png"), 10'000); // a running copy may still need it
    write(QStringLiteral("pennoxa_notes.png"), 5 * 60'000);
    write(QStringLiteral("other.png"), 5 * 60'000);

    const QStringList removed = sweepLeftoverPictures(temp.path(), now);

    // QStringList equality is order-sensitive, so this also fixes the order in which removed names
    // are reported.
    EXPECT_EQ(removed,
        QStringList({ QStringLiteral("pennoxa_overlay_1.png"), QStringLiteral("pennoxa_temp_bg_2.png") }));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pennoxa_overlay_1.png"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pennoxa_temp_bg_2.png"))));
    for (const char* kept : { "pennoxa_overlay_3.png", "pennoxa_notes.png", "other.png" }) {
        EXPECT_TRUE(QFile::exists(path(QString::fromUtf8(kept)))) << kept;
    }
}

TEST_F(LeftoverPictureSweep, LeavesLinksAndFoldersWithOurNamesAlone)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("precious.png"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep");
    }
    // A symlink with one of our names, pointing at a file outside the swept folder.
    ASSERT_TRUE(QFile::link(target, path(QStringLiteral("pennoxa_overlay_4.png"))));
    age(QStringLiteral("pennoxa_overlay_4.png"), 5 * 60'000);
    // A directory whose name passes the name check.
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("pennoxa_temp_5.png")));

    // Both entries match by name, so only their file type keeps them out of the result.
    EXPECT_TRUE(sweepLeftoverPictures(temp.path(), now).isEmpty());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("pennoxa_overlay_4.png"))).isSymLink());
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("pennoxa_temp_5.png"))).isDir());
}

TEST_F(LeftoverPictureSweep, AMissingFolderRemovesNothing)
{
    // A folder that does not exist gives an empty list rather than an exception.
    EXPECT_TRUE(sweepLeftoverPictures(path(QStringLiteral("gone")), now).isEmpty());
}

} // namespace

/*
 * Checks two groups of helpers used by the settings tab. The first is displayPath, which writes
 * paths below the home folder with a leading "~". The second turns a blur sigma into one of five
 * slider positions with a percent label, and a position back into a sigma. The path tests run
 * against a private home folder inside a temporary directory, set through HOME for each test.
 */
#include "widgets/settings/SettingsTabRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class DisplayPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = qgetenv("HOME");
        home_ = QDir(root_.path()).filePath(QStringLiteral("home"));
        QDir().mkpath(home_ + QStringLiteral("/Pictures/shots"));
        QDir().mkpath(root_.path() + QStringLiteral("/elsewhere"));
        // A link from outside into the home folder reads as a path below "~".
        QFile::link(home_ + QStringLiteral("/Pictures"), root_.path() + QStringLiteral("/pictures-link"));
        // HOME gets a trailing slash while the cases use home_ without one, so the "~" cases pass
        // only if displayPath matches across that difference.
        qputenv("HOME", (home_ + QStringLiteral("/")).toUtf8());
    }
    // Puts back the HOME value saved in SetUp so later tests see it again.
    void TearDown() override { qputenv("HOME", previous_); }

    QTemporaryDir root_;
    QString home_;
    QByteArray previous_;
};

TEST_F(DisplayPathTest, WritesTheHomeFolderAsTilde)
{
    const QString outside = root_.path() + QStringLiteral("/elsewhere");
    struct Case {
        QString path;
        QString shown;
    };
    const Case cases[] = {
        { home_, QStringLiteral("~") },
        { home_ + QStringLiteral("/Pictures/shots"), QStringLiteral("~/Pictures/shots") },
        { root_.path() + QStringLiteral("/pictures-link/shots"), QStringLiteral("~/Pictures/shots") },
        { outside, outside },
        { QStringLiteral("/no/such/folder"), QStringLiteral("/no/such/folder") },
        // A sibling whose name starts like the home folder is not below it.
        { home_ + QStringLiteral("x"), home_ + QStringLiteral("x") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(displayPath(c.path), c.shown) << c.path.toStdString();
    }
}

TEST_F(DisplayPathTest, WithoutHomeThePathIsUnchanged)
{
    // With HOME unset there is no folder to shorten against, so the path comes back as given.
    qunsetenv("HOME");
    EXPECT_EQ(displayPath(home_), home_);
}

TEST(BlurIntensity, NearestStepOrTheMiddle)
{
    struct Case {
        double sigma;
        int position;
        const char* label;
    };
    // A sigma of 0.0 is below the sigma of position 0 and still lands on the middle position 2
    // rather than the nearest end; 9.01 is expected at position 1 and 12.0 at position 2.
    const Case cases[] = { { 5.0, 0, "20%" }, { 12.0, 2, "60%" }, { 19.5, 3, "80%" }, { 25.0, 4, "100%" },
        { 0.0, 2, "60%" }, { 9.01, 1, "40%" } };
    for (const Case& c : cases) {
        EXPECT_EQ(blurIntensityPosition(c.sigma), c.position) << c.sigma;
        EXPECT_EQ(blurIntensityLabel(c.position), QString::fromLatin1(c.label));
    }
    EXPECT_EQ(blurSigmaAt(0), 5.0);
    EXPECT_EQ(blurSigmaAt(4), 25.0);
}

} // namespace

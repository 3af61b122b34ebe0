#include "PennoxaApp.h"
#include "models/SettingsState.h"
#include "services/SystemAppearance.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "support/TestDisplays.h"
#include "theme/AppTheme.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class PennoxaAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        settings_.loadSettings();
    }
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        QApplication::setPalette(QPalette());
    }

    static QColor paletteHighlight() { return QApplication::palette().color(QPalette::Highlight); }

    TemporaryDataHome dataHome_;
    QTemporaryDir configHome_;
    SettingsState settings_;
    SystemAppearance appearance_ { QDBusConnection(QStringLiteral("not connected")) };
    FakeWindowFacility window_;
    pennoxa::testing::FakeHotkeyFacility hotkeys_;
    pennoxa::testing::TestDisplays displays_;
};

TEST_F(PennoxaAppTest, ThemeFollowsModeAndAccent)
{
    const QColor accent = QColor::fromRgba(settings_.accentColor());
    settings_.setThemeMode(AppThemeMode::light);
    EXPECT_EQ(PennoxaApp::themeFor(settings_), AppTheme::getLight(accent));
    settings_.setThemeMode(AppThemeMode::dark);
    EXPECT_EQ(PennoxaApp::themeFor(settings_), AppTheme::getDark(accent));

    settings_.setThemeMode(AppThemeMode::system);
    settings_.setAppearanceSource([] { return true; });
    EXPECT_TRUE(PennoxaApp::themeFor(settings_).dark);
    settings_.setAppearanceSource([] { return false; });
    EXPECT_FALSE(PennoxaApp::themeFor(settings_).dark);
}

TEST_F(PennoxaAppTest, ShowsTheOverlayOnceAndRethemesWithoutNewModels)
{
    settings_.setThemeMode(AppThemeMode::light);
    PennoxaApp app(settings_, appearance_, window_, hotkeys_, displays_.service, {});
    app.show();
    // The app takes its overlay down itself; the fake window must not delete it a second time.
    QWidget* content = window_.content.release();
    ASSERT_NE(app.overlay(), nullptr);
    EXPECT_EQ(content, app.overlay());
    MultiWorkspaceState* model = &app.workspace();
    app.show();
    EXPECT_EQ(window_.content, nullptr) << "a second show must not make a second overlay";

    settings_.setAccentColor(0xFF00C853);
    EXPECT_TRUE(QTest::qWaitFor([] { return paletteHighlight() == QColor(0x00, 0xC8, 0x53); }, 2000))
        << paletteHighlight().name().toStdString();
    EXPECT_EQ(&app.workspace(), model);
}

} // namespace

/*
 * Tests PennoxaApp: theme choice from the settings' mode and accent, showing the overlay into the
 * fake window only once, and rethemes that keep the same workspace model. It also covers live
 * restyling of the toolbar, an open popup and the settings window when a fake appearance portal on
 * a private D-Bus session switches from dark to light. The fixture points XDG_CONFIG_HOME at a
 * temporary folder before loading settings. TearDown unsets it and resets the application palette,
 * so palette changes made here do not carry into later tests.
 */
#include "PennoxaApp.h"
#include "models/SettingsState.h"
#include "services/SystemAppearance.h"
#include "support/FakeAppearancePortal.h"
#include "support/FakeHotkeyFacility.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "support/TestDisplays.h"
#include "theme/AppTheme.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/SettingsButton.h"
#include "widgets/toolbar/ToolbarPopup.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

class PennoxaAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before loadSettings so the load sees the temporary folder.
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
    // A named connection that is never opened, so this appearance has no bus to follow.
    SystemAppearance appearance_ { QDBusConnection(QStringLiteral("not connected")) };
    FakeWindowFacility window_;
    pennoxa::testing::FakeHotkeyFacility hotkeys_;
    pennoxa::testing::TestDisplays displays_;
};

TEST_F(PennoxaAppTest, ThemeFollowsModeAndAccent)
{
    const QColor accent = QColor::fromRgba(settings_.accentColor());
    settings_.setThemeMode(AppThemeMode::light);
    // Explicit modes give exactly the light or dark theme built from the current accent.
    EXPECT_EQ(PennoxaApp::themeFor(settings_), AppTheme::getLight(accent));
    settings_.setThemeMode(AppThemeMode::dark);
    EXPECT_EQ(PennoxaApp::themeFor(settings_), AppTheme::getDark(accent));

    settings_.setThemeMode(AppThemeMode::system);
    // In system mode the appearance source alone decides dark or light.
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
    // The content was released above, so a second overlay would show up here as non-null content.
    EXPECT_EQ(window_.content, nullptr) << "a second show must not make a second overlay";

    settings_.setAccentColor(0xFF00C853);
    // The palette follows the accent asynchronously, so the test waits up to 2 s for the new
    // highlight.
    EXPECT_TRUE(QTest::qWaitFor([] { return paletteHighlight() == QColor(0x00, 0xC8, 0x53); }, 2000))
        << paletteHighlight().name().toStdString();
    // A retheme keeps the same workspace object, so drawings are not lost.
    EXPECT_EQ(&app.workspace(), model);
}

// Following the desktop, a switch between light and dark restyles every view at once: the
// toolbar, a popup that is open and the settings window, not only the standard widgets.
TEST_F(PennoxaAppTest, DesktopSwitchRestylesToolbarPopupAndSettingsWindow)
{
    using pennoxa::testing::FakeAppearancePortal;
    using pennoxa::testing::PrivateSessionBus;
    // The test needs its own session bus and is skipped where one cannot be started.
    if (!PrivateSessionBus::available()) {
        GTEST_SKIP() << "dbus-daemon is not installed";
    }
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.start());
    FakeAppearancePortal portal;
    portal.scheme = 1;
    ASSERT_TRUE(bus.publish(&portal));
    SystemAppearance appearance(*bus.clientBus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return appearance.isDark(); }, 5000));

    settings_.setThemeMode(AppThemeMode::system);
    PennoxaApp app(settings_, appearance, window_, hotkeys_, displays_.service, {});
    app.show();
    // The app takes its overlay down itself.
    OverlayScreen* overlay = app.overlay();
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(window_.content.release(), overlay);
    // Opening the settings window and the settings popup gives three separate views whose look
    // must all change together.
    overlay->openSettingsTab(1);
    auto* menu = overlay->toolbar()->findChild<SettingsButton*>();
    ASSERT_NE(menu, nullptr);
    menu->showOverlay();
    ASSERT_NE(menu->popup(), nullptr);
    // Held as a QPointer because the restyle may delete this content.
    const QPointer<QWidget> darkContent = menu->popup()->content();
    ASSERT_TRUE(menu->look().dark);
    ASSERT_TRUE(menu->popup()->look().dark);
    ASSERT_TRUE(overlay->settingsWindow()->look().dark);

    portal.announce(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appearance.isDark(); }, 5000));
    // Lets queued restyle work run before the looks are read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->look().dark);
    ASSERT_NE(menu->popup(), nullptr);
    EXPECT_FALSE(menu->popup()->look().dark);
    // Replaced content is hidden, then deleted.
    EXPECT_TRUE(darkContent.isNull() || darkContent->isHidden()) << "the popup's content was not built again";
    EXPECT_FALSE(overlay->settingsWindow()->look().dark);
    // The standard widget palette also switches to light, with a white window colour.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QApplication::palette().color(QPalette::Window) == Qt::white; }, 2000));
}

} // namespace

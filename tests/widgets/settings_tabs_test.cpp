/*
 * Tests each page of the settings window by clicking its controls and then reading the real
 * settings and drawing models that the window was built on. SetUp points the config home at an
 * empty temporary folder before loading settings, so every test starts from the same stored state.
 * It then builds the window with fake monitors and records its dialog opened and closed signals
 * into a list. tab<T>() selects a page by position and casts it to the type the test names. File
 * pickers, colour dialogs and browser pages are replaced by captured callbacks, dialog methods or
 * a URL handler, so the tests never wait for a real dialog.
 */
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "support/ModelFixtures.h"
#include "support/TestDisplays.h"
#include "widgets/color/ColorPickerDialog.h"
#include "widgets/settings/AboutTab.h"
#include "widgets/settings/AppearanceTab.h"
#include "widgets/settings/BlurTab.h"
#include "widgets/settings/ColorsTab.h"
#include "widgets/settings/GeneralTab.h"
#include "widgets/settings/HelpTab.h"
#include "widgets/settings/PaletteEditors.h"
#include "widgets/settings/ScreenshotTab.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/SettingsWindow.h"
#include "widgets/settings/ToolsTab.h"
#include "widgets/settings/WhiteboardTab.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// Hands out whatever list a test sets. The primary is the first entry, or a default-constructed
// value when the list is empty.
class FakeDisplays final : public DisplayInfoFacility {
public:
    QList<DisplayInfo> displays;
    QList<DisplayInfo> allDisplays() const override { return displays; }
    DisplayInfo primaryDisplay() const override { return displays.value(0); }
};

DisplayInfo display(const QString& name)
{
    // A single 1920 × 1080 monitor at the origin with scale 1.0. The name fills both string
    // fields.
    return { name, name, QSizeF(1920, 1080), QPointF(0, 0), QSizeF(1920, 1080), 1.0 };
}

// Receives the pages the tabs open instead of the browser.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    // QDesktopServices calls the handler by slot name. That is why this is a Q_SLOT on a Q_OBJECT,
    // and why the moc output is included at the end of the file.
    void open(const QUrl& url) { opened.append(url); }
};

// The whole window over the real models; each test looks at one tab of it.
class SettingsTabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must be set before loadSettings, so the settings are read from, and written to, the
        // empty temporary folder.
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        settings_.loadSettings();
        host_.resize(1600, 900);
        // Takes the settings, the model and the fake monitors by reference, so those members have
        // to outlive it. They are declared before window_ for that reason.
        window_ = std::make_unique<SettingsWindow>(settings_, model_, monitors_.service, 0, &host_);
        QObject::connect(window_.get(), &SettingsWindow::dialogOpened,
            [this] { dialogEvents << QStringLiteral("opened"); });
        QObject::connect(window_.get(), &SettingsWindow::dialogClosed,
            [this] { dialogEvents << QStringLiteral("closed"); });
        window_->place();
        host_.show();
    }

    void TearDown() override
    {
        // The window goes first, while the models it refers to and the environment are still in
        // place.
        window_.reset();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // The cast is unchecked, so the position has to be the page that really is of type Tab.
    template <typename Tab> Tab& tab(int position)
    {
        window_->selectTab(position);
        return *static_cast<Tab*>(window_->page(position));
    }

    // Only a press is sent. The tests below expect the choice to take the option on the press
    // alone.
    static void tapOption(SegmentedChoice* choice, int index)
    {
        QTest::mousePress(choice, Qt::LeftButton, {}, choice->optionRect(index).center());
    }

    // The dialog is looked up from the top-level window rather than from the editor. That also
    // finds one opened by a different editor, as the default colour check relies on.
    static ColorPickerDialog* openDialog(QWidget* root)
    {
        const auto dialogs = root->window()->findChildren<ColorPickerDialog*>();
        return dialogs.isEmpty() ? nullptr : dialogs.last();
    }

    TemporaryDataHome dataHome_;
    QTemporaryDir configHome_;
    FakeDisplays displays_;
    // Takes the address of displays_, which is declared above it, so changing displays_ changes
    // what the window sees.
    pennoxa::testing::TestDisplays monitors_ { &displays_ };
    SettingsState settings_;
    MultiWorkspaceState model_;
    QWidget host_;
    std::unique_ptr<SettingsWindow> window_;
    QStringList dialogEvents;
};

TEST_F(SettingsTabsTest, GeneralSwitchesWriteTheirSettings)
{
    auto& general = tab<GeneralTab>(0);
    struct Case {
        const char* label;
        bool (SettingsState::*read)() const;
    };
    const Case cases[] = {
        { "Remember content after exit", &SettingsState::rememberContentAfterExit },
        { "Clear annotations when toolbar is minimized", &SettingsState::clearAnnotationsOnMinimize },
        { "Show cursor highlight", &SettingsState::cursorIndicatorEnabled },
        { "Stylus barrel button erases", &SettingsState::stylusButtonEraser },
        { "Inverted stylus erases", &SettingsState::invertedStylusEraser },
        { "Mouse wheel selects from tool groups", &SettingsState::mouseWheelToolGroup },
        { "Use separate stroke width per tool", &SettingsState::useSeparateStrokeWidths },
        { "Send crash data to Pennoxa", &SettingsState::sendCrashData },
        { "Check for updates on startup", &SettingsState::checkForUpdatesOnStartup },
    };
    const auto rows = general.findChildren<SwitchRow*>();
    ASSERT_EQ(rows.size(), 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SwitchRow* row = nullptr;
        for (SwitchRow* candidate : rows) {
            // Finds the row by its visible label, so a renamed label shows up here as a missing
            // row.
            if (candidate->label() == QString::fromUtf8(c.label)) {
                row = candidate;
            }
        }
        ASSERT_NE(row, nullptr);
        // Reads through the member pointer before and after the click, so each switch must flip
        // exactly its own setting.
        const bool before = (settings_.*c.read)();
        EXPECT_EQ(row->toggle()->isChecked(), before);
        QTest::mouseClick(row->toggle(), Qt::LeftButton);
        EXPECT_EQ((settings_.*c.read)(), !before);
        EXPECT_EQ(row->toggle()->isChecked(), !before);
    }
}

TEST_F(SettingsTabsTest, FactoryResetAsksFirstThenRestoresSettingsAndDrawing)
{
    auto& general = tab<GeneralTab>(0);
    settings_.setThemeMode(AppThemeMode::dark);
    settings_.setShortcut(QStringLiteral("undo"), QStringLiteral("Ctrl+U"));
    model_.setColor(0xFF123456);

    QTest::mouseClick(general.resetButton(), Qt::LeftButton);
    ASSERT_TRUE(general.isConfirmationShown());
    // Cancel must hide the question and leave the dark theme in place. Only a confirmed reset
    // changes anything.
    QTest::mouseClick(general.cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(general.isConfirmationShown());
    EXPECT_EQ(settings_.themeMode(), AppThemeMode::dark);

    QTest::mouseClick(general.resetButton(), Qt::LeftButton);
    QTest::mouseClick(general.confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(general.isConfirmationShown());
    EXPECT_EQ(settings_.themeMode(), AppThemeMode::light);
    // The entry at index 16 is expected back at Ctrl+Z after the reset, undoing the Ctrl+U set
    // earlier.
    EXPECT_EQ(settings_.shortcuts()[16].keyCombo, QStringLiteral("Ctrl+Z"));
    EXPECT_NE(model_.currentColor(), 0xFF123456u) << "the drawing state went back to its defaults";
}

TEST_F(SettingsTabsTest, AppearanceChoicesAndAccentSwatches)
{
    auto& appearance = tab<AppearanceTab>(1);
    // Option 1 is dark and option 2 is system, and the control's own selection must follow the
    // tap.
    tapOption(appearance.themeChoice(), 1);
    EXPECT_EQ(settings_.themeMode(), AppThemeMode::dark);
    tapOption(appearance.themeChoice(), 2);
    EXPECT_EQ(settings_.themeMode(), AppThemeMode::system);
    EXPECT_EQ(appearance.themeChoice()->selected(), 2);

    tapOption(appearance.orientationChoice(), 1);
    EXPECT_TRUE(settings_.isToolbarHorizontal());

    ASSERT_EQ(appearance.swatches().size(), 7);
    EXPECT_EQ(appearance.swatches()[0]->color(), 0xFFA3F635u);
    QTest::mouseClick(appearance.swatches()[4], Qt::LeftButton);
    EXPECT_EQ(settings_.accentColor(), 0xFFFB7185u);
    // Counts selected swatches, so picking one must also clear whichever was selected before.
    int selected = 0;
    for (SwatchButton* swatch : appearance.swatches()) {
        selected += swatch->isSelected() ? 1 : 0;
    }
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(appearance.swatches()[4]->isSelected());
}

TEST_F(SettingsTabsTest, ScreenshotFolderIsPickedOnceAndKeptWhenHidden)
{
    auto& screenshot = tab<ScreenshotTab>(2);
    std::vector<std::function<void(std::optional<QString>)>> pending;
    // The picker only stores its completion callback. The test then finishes the dialog later, by
    // calling the stored callback with a folder or with nothing.
    screenshot.setFolderPicker([&pending](QWidget*, const QString&, auto done) { pending.push_back(done); });

    EXPECT_FALSE(screenshot.isFolderSectionShown());
    tapOption(screenshot.modeChoice(), 1);
    EXPECT_EQ(settings_.screenshotOutputMode(), ScreenshotOutputMode::folder);
    EXPECT_TRUE(screenshot.isFolderSectionShown());
    EXPECT_EQ(screenshot.shownPath(), QStringLiteral("~/Downloads (default)"));

    screenshot.browse();
    screenshot.browse();
    // The first request is still open, so the second press must not queue another.
    ASSERT_EQ(pending.size(), 1u) << "a second press while the picker is open opens nothing";
    pending[0](std::nullopt);
    EXPECT_FALSE(settings_.screenshotPath()) << "cancelling changes nothing";

    screenshot.browse();
    ASSERT_EQ(pending.size(), 2u);
    pending[1](QStringLiteral("/srv/shots"));
    EXPECT_EQ(settings_.screenshotPath(), std::optional<QString>(QStringLiteral("/srv/shots")));
    EXPECT_EQ(screenshot.shownPath(), QStringLiteral("/srv/shots"));
    // One opened and closed pair per finished pick: the cancelled one and the chosen one.
    EXPECT_EQ(dialogEvents, QStringList({ "opened", "closed", "opened", "closed" }));

    tapOption(screenshot.modeChoice(), 0);
    EXPECT_FALSE(screenshot.isFolderSectionShown());
    // Switching back to option 0 hides the folder row but keeps the stored path.
    EXPECT_TRUE(settings_.screenshotPath()) << "the clipboard only hides the folder";
}

TEST_F(SettingsTabsTest, QuickPaletteSlotTakesThePickedColourAndCancelKeepsIt)
{
    auto& colors = tab<ColorsTab>(3);
    const QList<QRgb> before = settings_.quickColors();
    QuickPaletteEditor* editor = colors.paletteEditor();
    ASSERT_EQ(editor->circleCount(), 4);

    QTest::mousePress(editor, Qt::LeftButton, {}, editor->circleRect(2).center());
    ColorPickerDialog* dialog = openDialog(editor);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isSettingsVariant());
    EXPECT_EQ(dialog->workingColor(), before[2]);
    // Ctrl+A selects the whole hex field, so the typed digits replace the old value instead of
    // adding to it.
    QTest::keyClick(dialog->hexField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->hexField(), QStringLiteral("123456"));
    // select() saves the edited colour into slot 2 only, leaving the other quick colours as they
    // were.
    dialog->select();
    QList<QRgb> expected = before;
    expected[2] = 0xFF123456;
    EXPECT_EQ(settings_.quickColors(), expected);

    QTest::mousePress(editor, Qt::LeftButton, {}, editor->circleRect(0).center());
    dialog = openDialog(editor);
    ASSERT_NE(dialog, nullptr);
    // A cancelled dialog must still close cleanly, which is the second closed event.
    dialog->cancel();
    EXPECT_EQ(settings_.quickColors(), expected);
    EXPECT_EQ(dialogEvents, QStringList({ "opened", "closed", "opened", "closed" }));

    QTest::mousePress(
        colors.defaultEditor(), Qt::LeftButton, {}, colors.defaultEditor()->circleRect(0).center());
    dialog = openDialog(editor);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog->hexField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->hexField(), QStringLiteral("00FF00"));
    dialog->select();
    EXPECT_EQ(settings_.defaultColor(), 0xFF00FF00u);
}

TEST_F(SettingsTabsTest, WhiteboardDisplaysFollowTheList)
{
    displays_.displays = { display(QStringLiteral("eDP-1")) };
    auto& whiteboard = tab<WhiteboardTab>(4);
    // With one monitor there is nothing extra to choose, so there are no boxes, only the note.
    EXPECT_TRUE(whiteboard.noteText().startsWith(QStringLiteral("No extra displays connected.")));
    EXPECT_TRUE(whiteboard.displayBoxes().isEmpty());

    displays_.displays = { display(QStringLiteral("eDP-1")), display(QStringLiteral("HDMI-1")) };
    QTest::mouseClick(whiteboard.refreshButton(), Qt::LeftButton);
    // The new rows are only there once the queued events have run.
    QCoreApplication::processEvents(); // the new rows show
    EXPECT_EQ(settings_.displayRefreshCount(), 1);
    ASSERT_EQ(whiteboard.displayBoxes().size(), 2);
    EXPECT_EQ(whiteboard.displayBoxes()[1]->text(), QStringLiteral("Display 2 (HDMI-1)"));
    ASSERT_NE(whiteboard.allDisplaysRow(), nullptr);
    EXPECT_TRUE(whiteboard.allDisplaysRow()->toggle()->isChecked());
    EXPECT_FALSE(whiteboard.displayBoxes()[0]->isChecked()) << "with \"all\", no single display is ticked";

    whiteboard.displayBoxes()[1]->click();
    QCoreApplication::processEvents();
    // Choosing the second box stores "1", its zero-based position, and turns "All Displays" off.
    EXPECT_EQ(settings_.whiteboardMonitorIds(), QStringList { QStringLiteral("1") });
    EXPECT_FALSE(whiteboard.allDisplaysRow()->toggle()->isChecked());
    EXPECT_TRUE(whiteboard.displayBoxes()[1]->isChecked());

    // Turning "All Displays" off by itself does nothing; on brings back every display.
    QTest::mouseClick(whiteboard.allDisplaysRow()->toggle(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings_.whiteboardMonitorIds(), QStringList { QStringLiteral("all") });
    QTest::mouseClick(whiteboard.allDisplaysRow()->toggle(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(settings_.whiteboardMonitorIds(), QStringList { QStringLiteral("all") });
    EXPECT_TRUE(whiteboard.allDisplaysRow()->toggle()->isChecked());

    QTest::mouseClick(whiteboard.swatches()[3], Qt::LeftButton);
    EXPECT_EQ(settings_.whiteboardColor(), 0xFF1F1F1Fu);
    EXPECT_TRUE(whiteboard.swatches()[3]->isSelected());
}

TEST_F(SettingsTabsTest, BlurSliderStoresTheSigmaAndShowsThePercentage)
{
    auto& blur = tab<BlurTab>(5);
    EXPECT_EQ(blur.slider()->value(), 2);
    EXPECT_EQ(blur.intensityText(), QStringLiteral("60%"));
    blur.slider()->setValue(4);
    // Step 4 stores a sigma of 25 and shows 100%. Each step adds 20%: 2 is 60%, 3 is 80% and 4 is
    // 100%.
    EXPECT_EQ(settings_.privacyEffect().sigma, 25.0);
    EXPECT_EQ(model_.currentPrivacyEffect().sigma, 25.0);
    EXPECT_EQ(blur.intensityText(), QStringLiteral("100%"));
    // Going the other way, a sigma of 19.5 set straight on the settings must move the slider to
    // step 3.
    settings_.setPrivacyEffect(PrivacyEffect { 19.5 });
    EXPECT_EQ(blur.slider()->value(), 3);
    EXPECT_EQ(blur.intensityText(), QStringLiteral("80%"));
}

TEST_F(SettingsTabsTest, ToolSwitchesHideToolsAndFollowTheOrder)
{
    auto& tools = tab<ToolsTab>(6);
    ASSERT_EQ(tools.shownOrder().size(), 22);
    QTest::mouseClick(tools.toggle(DrawingTool::laserPointer), Qt::LeftButton);
    const auto laser = std::find_if(settings_.toolConfigs().begin(), settings_.toolConfigs().end(),
        [](const ToolConfig& config) { return config.tool == DrawingTool::laserPointer; });
    ASSERT_NE(laser, settings_.toolConfigs().end());
    EXPECT_FALSE(laser->enabled);
    EXPECT_FALSE(tools.toggle(DrawingTool::laserPointer)->isChecked());

    // A reset made outside the tab must re-check the toggle, so the tab follows the settings and
    // not just its own clicks.
    settings_.resetFactoryDefaults();
    EXPECT_TRUE(tools.toggle(DrawingTool::laserPointer)->isChecked());
}

TEST_F(SettingsTabsTest, AboutAndHelpOpenTheirPages)
{
    UrlCatcher catcher;
    // Sends every https page the tabs open to the catcher instead of a browser. It is unset before
    // the count is checked.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    auto& about = tab<AboutTab>(8);
    EXPECT_TRUE(AboutTab::versionText().startsWith(QStringLiteral("Version ")));
    EXPECT_GT(AboutTab::versionText().size(), 8);
    for (QAbstractButton* link : about.links()) {
        QTest::mouseClick(link, Qt::LeftButton);
    }
    auto& help = tab<HelpTab>(9);
    ASSERT_EQ(help.cards().size(), 4);
    EXPECT_EQ(help.cards()[0]->text(), QStringLiteral("User Guide"));
    for (QAbstractButton* card : help.cards()) {
        QTest::mouseClick(card, Qt::LeftButton);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // One page per About link plus the four Help cards, and every one of them https.
    EXPECT_EQ(catcher.opened.size(), about.links().size() + 4);
    for (const QUrl& url : catcher.opened) {
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    }
}

} // namespace

#include "settings_tabs_test.moc"

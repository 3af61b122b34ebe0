// The toolbar over the real annotation and settings models, through the adapters the overlay uses.
#include "models/ContentFile.h"
#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "support/FakeWindowFacility.h"
#include "support/ModelFixtures.h"
#include "widgets/ToolbarFakes.h"
#include "widgets/ToolbarHarness.h"
#include "widgets/toolbar/CompactToolButton.h"
#include "widgets/toolbar/DragHandle.h"
#include "widgets/toolbar/PopupButton.h"
#include "widgets/toolbar/SettingsMenuItem.h"
#include "widgets/toolbar/TinyColorButton.h"
#include "widgets/toolbar/ToolbarDesktopPort.h"
#include "widgets/toolbar/ToolbarModelPort.h"
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pennoxa;
using namespace pennoxa::testing;

namespace {

// Builds a real FloatingToolbar over MultiWorkspaceState and a SettingsState whose preferences
// file lives in a temporary directory. Members initialise in declaration order, and the order
// matters: preferencesPath needs dir, settings needs preferencesPath, and the ports need model,
// settings and windowFacility.
class ToolbarOverModels : public ::testing::Test {
protected:
    // preferencesPath has already been computed from dir by now. This only stops the test early
    // when the directory could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override
    {
        // The toolbar goes before the host it is parented to. Pending events then run while the
        // model and ports they may touch still exist.
        toolbar.reset();
        host.reset();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SettingsState> loadSettings() const
    {
        // The state opens its store through this factory. Any open error is written into the
        // string the state passes in.
        auto loaded = std::make_unique<SettingsState>([this](QString& error) {
            return std::shared_ptr<PreferencesStore>(PreferencesStore::open(preferencesPath, &error));
        });
        // Each call makes an independent state that reads the file as it is on disk now, which
        // lets a test check what a later start would see.
        loaded->loadSettings();
        return loaded;
    }

    FloatingToolbar& make()
    {
        // Model defaults are taken from the settings at the moment make() runs, so settings
        // changed earlier, such as remembering content, are in effect.
        model.initializeDefaults(drawingDefaultsOf(*settings));
        host = std::make_unique<QWidget>();
        host->resize(1280, 800);
        toolbar = std::make_unique<FloatingToolbar>(annotations, toolbarSettings, desktop, host.get());
        // The toolbar only emits command ids. This handler maps "undo" to model.undo() and tool
        // commands to setTool(), and ignores any other id.
        QObject::connect(toolbar.get(), &FloatingToolbar::commandRequested, [this](const QString& id) {
            if (id == QLatin1String("undo")) {
                model.undo();
            } else if (const auto tool = pennoxa::testing::toolOfCommand(id)) {
                model.setTool(*tool);
            }
        });
        QObject::connect(toolbar.get(), &FloatingToolbar::menuOpened, [this] { ++menusOpened; });
        QObject::connect(toolbar.get(), &FloatingToolbar::menuClosed, [this] { ++menusClosed; });
        host->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        // Parking the pointer in the far corner keeps any button from starting out hovered.
        // Finishing the animations leaves the geometry final before the test measures anything.
        pointTo({ 1270, 790 });
        finishAnimations(host.get());
        return *toolbar;
    }

    QWindow* window() const { return host->windowHandle(); }
    // The widget's centre in host coordinates, which is where window-level mouse events are aimed.
    QPoint at(QWidget* widget) const { return widget->mapTo(host.get(), widget->rect().center()); }
    void pointTo(QPoint point) const
    {
        QTest::mouseMove(window(), point);
        QCoreApplication::processEvents();
    }
    void click(QWidget* widget) const
    {
        ASSERT_NE(widget, nullptr);
        // Moving there first delivers the hover enter a real pointer would, before the click.
        pointTo(at(widget));
        QTest::mouseClick(window(), Qt::LeftButton, {}, at(widget));
        QCoreApplication::processEvents();
    }
    QWidget* item(StripItem kind) const { return toolbar->stripWidget(kind); }
    QString tooltipOf(StripItem kind) const
    {
        // The item must be a CompactToolButton, because the cast result is used without a check.
        return qobject_cast<CompactToolButton*>(item(kind))->config().tooltip;
    }

    TemporaryDataHome dataHome; // where the content file goes
    QTemporaryDir dir;
    QString preferencesPath = dir.filePath(QStringLiteral("preferences.json"));
    std::unique_ptr<SettingsState> settings = loadSettings();
    MultiWorkspaceState model;
    ToolbarModelPort annotations { model };
    ToolbarSettingsPort toolbarSettings { *settings };
    FakeWindowFacility windowFacility;
    int hideAppCalls = 0;
    int quits = 0;
    // The desktop port's hide and quit actions only count calls, so a quit never ends the test
    // process.
    ToolbarDesktopPort desktop { windowFacility, [this] { ++hideAppCalls; }, [this] { ++quits; } };
    std::unique_ptr<QWidget> host;
    std::unique_ptr<FloatingToolbar> toolbar;
    int menusOpened = 0;
    int menusClosed = 0;
};

TEST_F(ToolbarOverModels, BuiltInConfigurationGivesTheDocumentedStripAndTooltips)
{
    FloatingToolbar& bar = make();
    using S = StripItem;
    const QList<StripItem> expected { S::cursor, S::divider, S::drawGroup, S::divider, S::shapesGroup,
        S::divider, S::eraser, S::divider, S::strokeWidth, S::divider, S::whiteboard, S::laserPointer,
        S::divider, S::undo, S::redo, S::clear, S::divider, S::screenshotGroup, S::divider, S::blur,
        S::magnifier, S::divider, S::settings, S::divider, S::quickColors, S::colorSelector, S::spacer };
    EXPECT_EQ(bar.stripItems(), expected);
    // (20, 20) is where the toolbar starts when no position has been saved.
    EXPECT_EQ(bar.pos(), QPoint(20, 20));
    // The Linux default combinations of the settings model.
    EXPECT_EQ(tooltipOf(S::undo), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(tooltipOf(S::redo), QStringLiteral("Redo (Ctrl+Shift+Z)"));
    EXPECT_EQ(tooltipOf(S::clear), QStringLiteral("Clear"));
    // The built-in settings supply four quick colours, one swatch each.
    EXPECT_EQ(item(S::quickColors)->findChildren<TinyColorButton*>().size(), 4);
}

TEST_F(ToolbarOverModels, SettingsChangesReachTheStrip)
{
    FloatingToolbar& bar = make();
    // Settings changes reach the strip live, with no rebuild call in between.
    settings->setToolEnabled(DrawingTool::eraser, false);
    EXPECT_FALSE(bar.stripItems().contains(StripItem::eraser));
    settings->setShortcut(QStringLiteral("undo"), QStringLiteral("Ctrl+U"));
    EXPECT_EQ(tooltipOf(StripItem::undo), QStringLiteral("Undo (Ctrl+U)"));

    settings->setToolbarHorizontal(true);
    finishAnimations(host.get());
    // Once horizontal, the bar is exactly the toolbar thickness tall.
    EXPECT_EQ(bar.height(), FloatingToolbar::thickness);

    // The panel's own colour follows the theme: white in light mode, #2D2D2D in dark mode.
    const QPoint inside(bar.handle()->geometry().right() + 6, 6);
    EXPECT_GT(qGray(bar.grab().toImage().pixel(inside)), 230);
    settings->setThemeMode(AppThemeMode::dark);
    finishAnimations(host.get());
    EXPECT_LT(qGray(bar.grab().toImage().pixel(inside)), 70);
}

TEST_F(ToolbarOverModels, ToolWidthAndColourChoicesReachTheModel)
{
    make();
    windowFacility.focused = false;
    click(item(StripItem::eraser));
    // The fake starts unfocused, and a tool click must flip it to focused.
    EXPECT_TRUE(windowFacility.focused); // a tool button first brings the overlay into focus
    EXPECT_EQ(model.currentTool(), DrawingTool::eraser);
    EXPECT_TRUE(model.isDrawingMode());

    // With no other pen used yet, the group's remembered pen is freehand.
    click(item(StripItem::drawGroup)); // the remembered pen
    EXPECT_EQ(model.currentTool(), DrawingTool::freehand);

    const double before = model.currentStrokeWidth();
    // One wheel notch of +120 makes the stroke wider.
    wheel(item(StripItem::strokeWidth), 120);
    EXPECT_GT(model.currentStrokeWidth(), before);

    const auto swatches = item(StripItem::quickColors)->findChildren<TinyColorButton*>();
    ASSERT_EQ(swatches.size(), 4);
    click(swatches.at(1));
    EXPECT_EQ(model.currentColor(), settings->quickColors().at(1));

    // Undo on the toolbar takes back a stroke drawn with that choice.
    drawStroke(model.drawingState(), { { 300, 300 }, { 340, 320 }, { 380, 300 } });
    ASSERT_EQ(model.strokes().size(), 1);
    EXPECT_EQ(model.strokes().first()->color(), settings->quickColors().at(1));
    click(item(StripItem::undo));
    EXPECT_TRUE(model.strokes().isEmpty());
}

TEST_F(ToolbarOverModels, DragEndWritesThePositionToThePreferencesFile)
{
    FloatingToolbar& bar = make();
    DragHandle* handle = bar.handle();
    const QPoint start = at(handle);
    pointTo(start);
    QTest::mousePress(window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step) {
        // Four moves of (60, 25) add up to (240, 100), and the release happens at that same
        // offset. The expected position is therefore the starting (20, 20) plus it.
        pointTo(start + QPoint(60 * step, 25 * step));
    }
    EXPECT_TRUE(model.isDraggingToolbar());
    QTest::mouseRelease(window(), Qt::LeftButton, {}, start + QPoint(240, 100));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.isDraggingToolbar());
    EXPECT_FALSE(model.isToolbarCollapsed());
    const QPointF expected(20 + 240, 20 + 100);
    EXPECT_EQ(model.drawingState().toolbarPosition(), expected);
    EXPECT_EQ(bar.pos(), expected.toPoint());

    // The store is flushed before a second store reads the same file, so the values must be on
    // disk.
    ASSERT_TRUE(settings->preferences()->flush());
    const auto stored = PreferencesStore::open(preferencesPath);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getDouble(QStringLiteral("toolbar_position_x")), expected.x());
    EXPECT_EQ(stored->getDouble(QStringLiteral("toolbar_position_y")), expected.y());

    // The next start places the toolbar there.
    MultiWorkspaceState next;
    // A fresh model built from freshly loaded settings stands for the next start.
    next.initializeDefaults(drawingDefaultsOf(*loadSettings()));
    EXPECT_EQ(next.drawingState().toolbarPosition(), expected);
}

TEST_F(ToolbarOverModels, QuitHidesAndSavesOnlyWhenRemembered)
{
    for (const bool remember : { false, true }) {
        SCOPED_TRACE(remember);
        // Both cases run in one test. The content file is removed first so its existence reflects
        // only the current pass, and make() builds a new toolbar each pass.
        QFile::remove(ContentFile::path());
        settings->setRememberContentAfterExit(remember);
        windowFacility.calls.clear();
        quits = 0;
        make();
        model.setTool(DrawingTool::freehand);
        drawStroke(model.drawingState(), { { 300, 300 }, { 340, 320 } });

        auto* gear = qobject_cast<PopupButton*>(item(StripItem::settings));
        click(gear);
        ASSERT_TRUE(gear->isPopupOpen());
        SettingsMenuItem* quit = nullptr;
        for (auto* row : gear->popup()->findChildren<SettingsMenuItem*>()) {
            // This keeps the last row labelled Quit. If no row matches, quit stays null and
            // click() fails its assertion.
            quit = row->label() == QStringLiteral("Quit") ? row : quit;
        }
        click(quit);
        EXPECT_TRUE(windowFacility.calls.contains(QStringLiteral("hide")));
        EXPECT_EQ(quits, 1);
        // The content file exists after quitting exactly when content is remembered.
        EXPECT_EQ(QFile::exists(ContentFile::path()), remember);
        toolbar.reset();
        host.reset();
    }
}

} // namespace

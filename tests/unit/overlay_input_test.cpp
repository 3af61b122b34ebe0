/*
 * Tests small input handlers of the overlay. They cover matching the hold-to-interact combination
 * and turning it on and off from key events, removing a selected blur region with Delete or
 * Backspace, and snapping the stroke width to presets with the mouse wheel. The handlers read and
 * change SettingsState or MultiWorkspaceState, the latter built over a FakeClock so time can be
 * moved on between edits. Table rows carry a name or input that is streamed into failure messages.
 */
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "screens/HoldToInteract.h"
#include "screens/RegionDeleteKey.h"
#include "screens/WheelWidthPresets.h"
#include "support/ModelFixtures.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// combo is the shortcut text; modifiers and keys are what is held at that moment, with keys given
// as upper-case names.
struct HeldCase {
    const char* combo;
    Qt::KeyboardModifiers modifiers;
    QSet<QString> keys;
    bool held;
};

TEST(HoldToInteractCombination, EveryPartMustBeHeld)
{
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    // Matching ignores case and accepts Cmd and Super for Meta, Opt and Option for Alt, and
    // Control for Ctrl. A named key must appear among the held keys, and extra held modifiers do
    // not spoil a match.
    const HeldCase cases[] = {
        { "Ctrl+Alt", ctrlAlt, {}, true },
        { "Ctrl+Alt", ctrlAlt | Qt::ShiftModifier, {}, true }, // extra keys do not matter
        { "Ctrl+Alt", Qt::ControlModifier, {}, false }, // Alt let go
        { "ctrl + opt", ctrlAlt, {}, true }, { "Cmd+Opt", Qt::MetaModifier | Qt::AltModifier, {}, true },
        { "Super+Shift", Qt::MetaModifier | Qt::ShiftModifier, {}, true },
        { "Control+Option", Qt::AltModifier, {}, false },
        { "m", Qt::NoModifier, { "M" }, true }, // a single key works as well
        { "M", Qt::NoModifier, {}, false }, { "Shift+Space", Qt::ShiftModifier, { "SPACE" }, true },
        { "Ctrl+F5", Qt::ControlModifier, { "F4" }, false },
        { "", ctrlAlt, { "M" }, false }, // cleared: never held
        { "Ctrl+", Qt::ControlModifier, {}, false }, // an empty part is never satisfied
    };
    for (const HeldCase& entry : cases) {
        EXPECT_EQ(
            HoldToInteract::isHeld(QString::fromLatin1(entry.combo), entry.modifiers, entry.keys), entry.held)
            << entry.combo;
    }
}

class HoldToInteractTest : public ::testing::Test {
protected:
    // Like the X server, the events carry the modifiers as they were before the key went down or up.
    void press(int key, Qt::KeyboardModifiers before, bool repeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, before, QString(), repeat);
        hold.handleKeyEvent(event);
    }
    void release(int key, Qt::KeyboardModifiers before)
    {
        QKeyEvent event(QEvent::KeyRelease, key, before);
        hold.handleKeyEvent(event);
    }

    SettingsState settings;
    QList<bool> changes;
    // No shortcut is set here, and the first test shows the default combination behaving as
    // Ctrl+Alt.
    HoldToInteract hold { settings };
    // Records every activeChanged value in order, so tests can check each change is signalled
    // exactly once.
    QMetaObject::Connection recording
        = QObject::connect(&hold, &HoldToInteract::activeChanged, [this](bool active) { changes << active; });
};

TEST_F(HoldToInteractTest, CtrlAltPassesThroughUntilEitherIsReleased)
{
    // Ctrl alone is only half of the default combination, so nothing is signalled.
    press(Qt::Key_Control, Qt::NoModifier);
    EXPECT_TRUE(changes.isEmpty());
    // This press carries only Ctrl among its modifiers, so the pressed Alt key has to count by
    // itself for the combination to be held.
    press(Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_EQ(changes, QList<bool> { true });

    // Repeats and unrelated keys while held change nothing.
    press(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, true);
    press(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(changes, QList<bool> { true });

    // Releasing Alt while Ctrl stays held ends it at once.
    release(Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(changes, (QList<bool> { true, false }));
}

TEST_F(HoldToInteractTest, SingleKeyCombinationFollowsThatKey)
{
    settings.setShortcut(QStringLiteral("hold_to_interact"), QStringLiteral("Space"));
    press(Qt::Key_Space, Qt::NoModifier);
    EXPECT_TRUE(hold.isActive());
    // The repeated press of a held key and its auto-repeat release keep it held.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QString(), true);
    hold.handleKeyEvent(repeatRelease);
    EXPECT_TRUE(hold.isActive());
    release(Qt::Key_Space, Qt::NoModifier);
    EXPECT_FALSE(hold.isActive());
}

TEST_F(HoldToInteractTest, ClearedCombinationNeverActivates)
{
    // A cleared combination never matches, so no change is signalled.
    settings.clearShortcut(QStringLiteral("hold_to_interact"));
    press(Qt::Key_Control, Qt::NoModifier);
    press(Qt::Key_Alt, Qt::ControlModifier);
    EXPECT_FALSE(hold.isActive());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(HoldToInteractTest, LosingTheFocusEndsThePassThrough)
{
    settings.setShortcut(QStringLiteral("hold_to_interact"), QStringLiteral("Ctrl+K"));
    press(Qt::Key_Control, Qt::NoModifier);
    press(Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(hold.isActive());
    // Losing focus ends the pass-through and signals false.
    hold.windowBlurred();
    EXPECT_FALSE(hold.isActive());
    EXPECT_EQ(changes, (QList<bool> { true, false }));
    // K was released elsewhere; coming back with only Ctrl held must not count it as held.
    press(Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_FALSE(hold.isActive());
}

class RegionDeleteKeyTest : public ::testing::Test {
protected:
    // Drags a blur stroke from (0,0) to (50,50), which must create exactly one blur region, then
    // selects it.
    void addSelectedRegion()
    {
        model.setTool(DrawingTool::blur);
        model.startStroke({ 0, 0 });
        model.addPointToStroke({ 50, 50 });
        model.endStroke();
        ASSERT_EQ(model.blurRegions().size(), 1);
        model.setSelectedBlurRegion(model.blurRegions().first().id);
    }

    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    RegionDeleteKey key { model };
};

TEST_F(RegionDeleteKeyTest, DeleteAndBackspaceRemoveTheSelectedRegion)
{
    for (const int qtKey : { int(Qt::Key_Delete), int(Qt::Key_Backspace) }) {
        addSelectedRegion();
        // Returns true when the key was used, here after removing the region.
        EXPECT_TRUE(key.handleKeyPress(qtKey, false));
        EXPECT_TRUE(model.blurRegions().isEmpty());
        time.now += 10;
    }
}

TEST_F(RegionDeleteKeyTest, KeysAreLeftAloneWithoutASelectionOrWhenRepeated)
{
    EXPECT_FALSE(key.handleKeyPress(Qt::Key_Backspace, false));
    addSelectedRegion();
    // A repeated press is ignored even while a region is selected.
    EXPECT_FALSE(key.handleKeyPress(Qt::Key_Delete, true));
    EXPECT_FALSE(key.handleKeyPress(Qt::Key_X, false));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    // The event overload ignores key releases.
    EXPECT_FALSE(key.handleKeyPress(release));
    EXPECT_EQ(model.blurRegions().size(), 1);
    model.setSelectedBlurRegion(std::nullopt);
    // With the selection cleared, Delete is ignored and the region stays.
    EXPECT_FALSE(key.handleKeyPress(Qt::Key_Delete, false));
    EXPECT_EQ(model.blurRegions().size(), 1);
}

struct PresetCase {
    double width;
    bool scrollDown;
    double next;
};

TEST(WheelWidthPresetsTable, SnapsToTheNextPresetInTheScrollDirection)
{
    // Scrolling down moves to the next lower preset and up to the next higher one, stopping at 4
    // and at 24. Widths below 4 stay put when scrolling down, and a width within 0.1 of a preset
    // counts as that preset, as in 4.05 down to 4 and 23.95 up to 24.
    const PresetCase cases[] = {
        { 12, true, 8 },
        { 10, true, 8 },
        { 4, true, 4 },
        { 3, true, 3 },
        { 4.05, true, 4 }, // within 0.1 of a preset counts as that preset
        { 30, true, 24 },
        { 12, false, 16 },
        { 12.05, false, 16 },
        { 16, false, 24 },
        { 24, false, 24 },
        { 23.95, false, 24 },
        { 2, false, 4 },
    };
    for (const PresetCase& entry : cases) {
        EXPECT_DOUBLE_EQ(WheelWidthPresets::nextWidth(entry.width, entry.scrollDown), entry.next)
            << entry.width << (entry.scrollDown ? " down" : " up");
    }
}

class WheelWidthPresetsTest : public ::testing::Test {
protected:
    FakeClock time;
    MultiWorkspaceState model { time.clock() };
    WheelWidthPresets wheel { model };
};

TEST_F(WheelWidthPresetsTest, ScrollingChangesTheWidthOfDrawingTools)
{
    model.setTool(DrawingTool::rectangle);
    model.setStrokeWidth(12);
    // A positive delta scrolls down: 12 snaps to 8, as in the table.
    EXPECT_TRUE(wheel.handleScroll(120, false));
    EXPECT_DOUBLE_EQ(model.currentStrokeWidth(), 8);
    EXPECT_TRUE(wheel.handleScroll(-120, false));
    // Any negative delta, however small, steps up; two steps from 8 end at 16.
    EXPECT_TRUE(wheel.handleScroll(-1, false));
    EXPECT_DOUBLE_EQ(model.currentStrokeWidth(), 16);
}

TEST_F(WheelWidthPresetsTest, OtherToolsTheToolbarAndStillEventsAreIgnored)
{
    // Tools without a stroke width leave the wheel unused and the width at 12.
    for (const DrawingTool tool : { DrawingTool::cursor, DrawingTool::text, DrawingTool::laserPointer,
             DrawingTool::magnifier, DrawingTool::blur }) {
        model.setTool(tool);
        model.setStrokeWidth(12);
        EXPECT_FALSE(wheel.handleScroll(120, false)) << toolName(tool).toStdString();
        EXPECT_DOUBLE_EQ(model.currentStrokeWidth(), 12);
    }
    model.setTool(DrawingTool::freehand);
    model.setStrokeWidth(12);
    EXPECT_FALSE(wheel.handleScroll(120, true)); // over the toolbar or the settings window
    EXPECT_FALSE(wheel.handleScroll(0, false)); // a touchpad scroll ending, a sideways tilt
    // Leaving drawing mode turns the wheel off even for the pen.
    model.setDrawingMode(false);
    EXPECT_FALSE(wheel.handleScroll(120, false));
    EXPECT_DOUBLE_EQ(model.currentStrokeWidth(), 12);
}

} // namespace

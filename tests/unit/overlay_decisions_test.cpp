/*
 * Table tests for two pure decisions, whether the overlay window takes the mouse and whether
 * scoped hotkeys are enabled, followed by tests of HotkeyScopeSync driven through a recording
 * registrar. Each table row starts from default inputs and changes only the fields it is about, so
 * the untouched defaults form the baseline row. The sync tests check four things: registration
 * follows changes in the registrar's wish, a forced refresh re-registers only while wanted,
 * requests made inside a pass fold into one follow-up pass, and an exception from registration
 * reaches the caller while the sync goes idle.
 */
#include "screens/HotkeyScopeSync.h"
#include "screens/OverlayDecisions.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

using namespace pennoxa;

namespace {

// One row of the click-through table: a label streamed into failure messages, the inputs, and
// whether the window should take the mouse.
struct ClickThroughCase {
    const char* name;
    ClickThroughInputs in;
    bool takesMouse;
};

// Default inputs switched into drawing mode with the given tool; most drawing rows start here and
// then flip one more field.
ClickThroughInputs drawingWith(DrawingTool tool)
{
    ClickThroughInputs in;
    in.drawingMode = true;
    in.tool = tool;
    return in;
}

TEST(ClickThroughDecision, Table)
{
    // Copies default inputs, applies the given mutation and returns the copy, so a row names only
    // the field it changes.
    const auto with = [](auto change) {
        ClickThroughInputs in;
        change(in);
        return in;
    };
    // The first row uses untouched defaults and expects false. Any open popup, running screenshot,
    // preview, message bar or toolbar hover makes the window take the mouse whatever the tool.
    // Hold-to-interact releases the pen only while no popup is open.
    const std::vector<ClickThroughCase> cases {
        { "cursor tool, nothing open", {}, false },
        { "pen in drawing mode", drawingWith(DrawingTool::freehand), true },
        { "eraser in drawing mode", drawingWith(DrawingTool::eraser), true },
        { "cursor in drawing mode", drawingWith(DrawingTool::cursor), false },
        { "pen outside drawing mode", with([](auto& in) { in.tool = DrawingTool::freehand; }), false },
        { "pen while hold-to-interact is held",
            [] {
                auto in = drawingWith(DrawingTool::freehand);
                in.modifierClickThrough = true;
                return in;
            }(),
            false },
        { "hold-to-interact with a popup open",
            [] {
                auto in = drawingWith(DrawingTool::freehand);
                in.modifierClickThrough = true;
                // An open popup outweighs the held pass-through combination.
                in.openMenus = 1;
                return in;
            }(),
            true },
        { "popup open", with([](auto& in) { in.openMenus = 2; }), true },
        { "screenshot running", with([](auto& in) { in.screenshotRunning = true; }), true },
        { "preview shown", with([](auto& in) { in.previewShown = true; }), true },
        { "message bar shown", with([](auto& in) { in.snackBarShown = true; }), true },
        { "pointer over the toolbar", with([](auto& in) { in.pointerOverUi = true; }), true },
        { "no model",
            [] {
                // Without a model even the pen in drawing mode does not take the mouse.
                auto in = drawingWith(DrawingTool::freehand);
                in.hasModel = false;
                return in;
            }(),
            false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowTakesMouse(c.in), c.takesMouse) << c.name;
    }
}

struct HotkeyCase {
    const char* name;
    HotkeyScopeInputs in;
    bool enabled;
};

// Defaults to the pen, the tool most rows use.
HotkeyScopeInputs drawingHotkeys(DrawingTool tool = DrawingTool::freehand)
{
    HotkeyScopeInputs in;
    in.drawingMode = true;
    in.tool = tool;
    return in;
}

// Takes the inputs by value, so the starting value passed in is left as it was and the changed
// copy is returned.
template <typename Change> HotkeyScopeInputs changed(HotkeyScopeInputs in, Change change)
{
    change(in);
    return in;
}

TEST(ScopedHotkeyDecision, Table)
{
    // Hidden app, missing model, lost focus and collapsed toolbar each turn the hotkeys off from
    // an otherwise enabled state. With the cursor tool they are on only over the toolbar or with a
    // popup open. An active text entry turns them off only when the tool is text, even over the
    // toolbar.
    const std::vector<HotkeyCase> cases {
        { "drawing, focused, visible", drawingHotkeys(), true },
        { "app hidden from the tray", changed(drawingHotkeys(), [](auto& in) { in.appVisible = false; }),
            false },
        { "hidden wins over the toolbar hover",
            changed(HotkeyScopeInputs {},
                [](auto& in) {
                    in.appVisible = false;
                    in.pointerOverUi = true;
                }),
            false },
        { "no model", changed(drawingHotkeys(), [](auto& in) { in.hasModel = false; }), false },
        { "window blurred", changed(drawingHotkeys(), [](auto& in) { in.windowFocused = false; }), false },
        { "toolbar collapsed", changed(drawingHotkeys(), [](auto& in) { in.toolbarCollapsed = true; }),
            false },
        { "cursor tool, pointer elsewhere", HotkeyScopeInputs {}, false },
        { "cursor tool, pointer over toolbar",
            changed(HotkeyScopeInputs {}, [](auto& in) { in.pointerOverUi = true; }), true },
        { "cursor tool, popup open", changed(HotkeyScopeInputs {}, [](auto& in) { in.openMenus = 1; }),
            true },
        { "pen outside drawing mode", changed(drawingHotkeys(), [](auto& in) { in.drawingMode = false; }),
            false },
        { "text tool with the entry box open",
            changed(drawingHotkeys(DrawingTool::text), [](auto& in) { in.textEntryActive = true; }), false },
        { "text entry box open over the toolbar",
            changed(drawingHotkeys(DrawingTool::text),
                [](auto& in) {
                    in.textEntryActive = true;
                    in.pointerOverUi = true;
                }),
            false },
        { "text tool without an entry box", drawingHotkeys(DrawingTool::text), true },
        { "pen with a stale text entry flag",
            changed(drawingHotkeys(), [](auto& in) { in.textEntryActive = true; }), true },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shouldEnableScopedHotkeys(c.in), c.enabled) << c.name;
    }
}

// A registrar that records its calls; its wish and its reactions are set by each test.
struct RecordingRegistrar final : HotkeyScopeSync::Registrar {
    // Returned by shouldEnableScopedHotkeys; tests flip it between sync calls.
    bool want = false;
    QStringList calls;
    // Run inside registerScopedHotkeys after the call is recorded, so a test can call back into
    // the sync in the middle of a pass.
    std::function<void()> duringRegister;
    // When set, registration throws after being recorded, so the record still shows the attempt.
    bool failRegister = false;

    bool shouldEnableScopedHotkeys() const override { return want; }
    void registerScopedHotkeys() override
    {
        calls << QStringLiteral("register");
        if (failRegister) {
            throw std::runtime_error("grab refused");
        }
        if (duringRegister) {
            duringRegister();
        }
    }
    void unregisterScopedHotkeys() override { calls << QStringLiteral("unregister"); }
};

TEST(HotkeyScopeSyncTest, RegistersOnlyWhenTheWishChanges)
{
    RecordingRegistrar registrar;
    HotkeyScopeSync sync(registrar);

    // The wish is false and nothing is registered, so no call is made.
    sync.sync();
    EXPECT_TRUE(registrar.calls.isEmpty());

    registrar.want = true;
    sync.sync();
    // A second sync with an unchanged wish makes no further call.
    sync.sync();
    EXPECT_EQ(registrar.calls, QStringList { "register" });
    EXPECT_TRUE(sync.isRegistered());

    registrar.want = false;
    sync.sync();
    EXPECT_EQ(registrar.calls, (QStringList { "register", "unregister" }));
    EXPECT_FALSE(sync.isRegistered());
}

TEST(HotkeyScopeSyncTest, ForceRefreshReRegistersOnlyWhileWanted)
{
    RecordingRegistrar registrar;
    HotkeyScopeSync sync(registrar);

    // Forcing does nothing while the wish is false.
    sync.sync(true);
    EXPECT_TRUE(registrar.calls.isEmpty()) << "nothing is registered while the shortcuts are off";

    registrar.want = true;
    sync.sync();
    // Forcing while wanted and registered registers again, with no unregister recorded between the
    // two.
    sync.sync(true);
    EXPECT_EQ(registrar.calls, (QStringList { "register", "register" }));
}

TEST(HotkeyScopeSyncTest, ARequestDuringAPassRunsExactlyOneMorePass)
{
    RecordingRegistrar registrar;
    HotkeyScopeSync sync(registrar);
    registrar.want = true;
    int nested = 0;
    // Limits the nested requests to the first registration.
    bool once = false;
    registrar.duringRegister = [&] {
        // std::exchange returns the old value and sets the flag, so this returns early from the
        // second call on.
        if (std::exchange(once, true)) {
            return;
        }
        // Two requests arrive while the registration is at work; the wish flips back meanwhile.
        registrar.want = false;
        sync.sync();
        sync.sync();
        // Read while still inside the first pass, so only that pass is counted.
        nested = sync.passes();
    };

    sync.sync();

    EXPECT_EQ(nested, 1) << "a request during a pass must not start a nested one";
    // The two nested requests collapse into one follow-up pass, which sees the flipped wish and
    // unregisters.
    EXPECT_EQ(sync.passes(), 2);
    EXPECT_EQ(registrar.calls, (QStringList { "register", "unregister" }));
    EXPECT_FALSE(sync.isRegistered()) << "the final state follows the final wish";
    EXPECT_FALSE(sync.isRunning());
}

TEST(HotkeyScopeSyncTest, AFailedRegistrationReachesTheCallerAndLeavesTheSyncIdle)
{
    RecordingRegistrar registrar;
    HotkeyScopeSync sync(registrar);
    registrar.want = true;
    registrar.failRegister = true;

    // The exception thrown by registerScopedHotkeys propagates out of sync().
    EXPECT_THROW(sync.sync(), std::runtime_error);
    EXPECT_FALSE(sync.isRunning());
    EXPECT_FALSE(sync.isRegistered()) << "the registered flag keeps its previous value";

    registrar.failRegister = false;
    // The wish is still true and the registered flag stayed false, so a plain sync registers.
    sync.sync();
    EXPECT_TRUE(sync.isRegistered());
}

} // namespace

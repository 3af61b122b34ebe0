/*
 * Records, in order, every signal DrawingState emits after an action and checks the specific ones
 * against a table. Each case resets the state, runs its preparation, clears the log and then acts.
 * The general "changed" notification must come last and is then removed, because the number of
 * times it fires is not what is checked.
 */
#include "models/DrawingState.h"
#include "support/ModelFixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

using namespace pennoxa;

namespace {

// What the model announced, in order: each specific change, and the general notification as
// "changed" (selecting a tool, for one, also notifies for the selections it clears).
class ModelChangeSignalsTest : public ::testing::Test {
protected:
    ModelChangeSignalsTest()
    {
        // Each signal is turned into text. Colours print as eight zero-padded hex digits and
        // booleans print as 1 or 0.
        QObject::connect(&state, &DrawingState::toolChanged,
            [this](DrawingTool tool) { heard << QStringLiteral("tool %1").arg(toolName(tool)); });
        QObject::connect(&state, &DrawingState::colorChanged,
            [this](QRgb color) { heard << QStringLiteral("color %1").arg(color, 8, 16, QLatin1Char('0')); });
        QObject::connect(&state, &DrawingState::drawingModeChanged,
            [this](bool on) { heard << QStringLiteral("drawing %1").arg(on); });
        QObject::connect(&state, &DrawingState::textEntryActiveChanged,
            [this](bool on) { heard << QStringLiteral("text entry %1").arg(on); });
        QObject::connect(&state, &DrawingState::toolbarCollapsedChanged,
            [this](bool on) { heard << QStringLiteral("collapsed %1").arg(on); });
        QObject::connect(&state, &DrawingState::changed, [this] { heard << QStringLiteral("changed"); });
    }

    TemporaryDataHome dataHome;
    FakeClock time;
    DrawingState state { time.clock() };
    QStringList heard;
};

TEST_F(ModelChangeSignalsTest, EachRealChangeIsAnnouncedOnceBeforeTheNotification)
{
    struct Case {
        const char* name;
        std::function<void(DrawingState&)> prepare;
        std::function<void(DrawingState&)> act;
        QStringList expected;
    };
    // Used as the preparation for cases that start from the defaults.
    const auto nothing = [](DrawingState&) {};
    const Case cases[] = {
        { "a drawing tool starts drawing", nothing, [](DrawingState& s) { s.setTool(DrawingTool::freehand); },
            { "tool freehand", "drawing 1" } },
        { "the same tool again changes nothing of its own",
            [](DrawingState& s) { s.setTool(DrawingTool::freehand); },
            [](DrawingState& s) { s.setTool(DrawingTool::freehand); }, {} },
        { "a colour", nothing, [](DrawingState& s) { s.setColor(0xFF102030); }, { "color ff102030" } },
        { "the same colour", [](DrawingState& s) { s.setColor(0xFF102030); },
            [](DrawingState& s) { s.setColor(0xFF102030); }, {} },
        { "folding the toolbar leaves drawing", [](DrawingState& s) { s.setTool(DrawingTool::rectangle); },
            [](DrawingState& s) { s.toggleToolbarCollapse(); },
            { "collapsed 1", "drawing 0", "tool cursor" } },
        { "unfolding onto the whiteboard draws again",
            [](DrawingState& s) {
                // Whiteboard mode before collapsing is what makes unfolding bring back the
                // freehand tool rather than leave the cursor.
                s.toggleWhiteboardMode();
                s.toggleToolbarCollapse();
            },
            [](DrawingState& s) { s.toggleToolbarCollapse(); },
            { "collapsed 0", "tool freehand", "drawing 1" } },
        { "locating shows a folded toolbar", [](DrawingState& s) { s.toggleToolbarCollapse(); },
            [](DrawingState& s) { s.triggerLocateToolbar(QPointF(10, 10)); }, { "collapsed 0" } },
        { "text entry", nothing, [](DrawingState& s) { s.setTextEntryActive(true); }, { "text entry 1" } },
        { "drawing mode by hand", nothing, [](DrawingState& s) { s.toggleDrawingMode(); }, { "drawing 1" } },
        { "the defaults",
            [](DrawingState& s) {
                // Both values differ from the defaults, so resetting must announce each one.
                s.setTool(DrawingTool::arrow);
                s.setColor(0xFF102030);
            },
            [](DrawingState& s) { s.resetToDefaults(); },
            { QStringLiteral("color %1").arg(initialDrawingColor, 8, 16, QLatin1Char('0')), "tool cursor",
                "drawing 0" } },
    };
    for (const Case& c : cases) {
        // Text entry is switched off explicitly, so every case starts with it off whatever an
        // earlier case did.
        state.resetToDefaults();
        state.setTextEntryActive(false);
        c.prepare(state);
        // Cleared after preparation, so only signals caused by the action are compared.
        heard.clear();
        c.act(state);
        // An action that emits nothing would make heard.last() invalid, so emptiness is checked
        // first.
        ASSERT_FALSE(heard.isEmpty()) << c.name;
        EXPECT_EQ(heard.last(), QStringLiteral("changed")) << c.name << ": the notification comes last";
        // Every "changed" is dropped before comparing, because a single action may notify more
        // than once.
        heard.removeAll(QStringLiteral("changed"));
        // Joined strings are compared so that a failure prints both sequences in readable form.
        EXPECT_EQ(heard.join(QStringLiteral(", ")).toStdString(),
            c.expected.join(QStringLiteral(", ")).toStdString())
            << c.name;
    }
}

} // namespace

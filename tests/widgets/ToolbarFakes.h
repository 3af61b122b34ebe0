/*
 * Test doubles for the toolbar's three ports, plus a command-to-tool lookup and the default entry
 * list. Each fake keeps its state in public fields: a test sets them before building a toolbar and
 * reads them back afterwards, and the getters only return them. The FakeAnnotations setters and
 * FakeSettings::setWhiteboardColor emit changed(), so anything connected to that signal hears of
 * the change as it would from a live object. FakeDesktop appends its quit steps to `steps` in call
 * order, so a test can check the order of hiding and exiting.
 */
#pragma once

#include "models/ToolTraits.h"
#include "widgets/toolbar/ToolbarPorts.h"

#include <QList>
#include <QPointF>

#include <optional>

namespace pennoxa::testing {

// The tool a tool-selecting command ("tool_freehand") selects; the overlay's command registry does
// this in the program.
inline std::optional<DrawingTool> toolOfCommand(const QString& id)
{
    // A linear scan in allDrawingTools() order; the first tool whose traits' selectCommand equals
    // the id wins, so two tools sharing one command string would resolve to the earlier of them.
    for (const DrawingTool tool : allDrawingTools()) {
        if (id == QLatin1String(traitsOf(tool).selectCommand)) {
            return tool;
        }
    }
    // Ids that select no tool, such as "undo", give nullopt; the harness uses this to decide
    // whether a command also switches the fake model's tool.
    return std::nullopt;
}

// The built-in tool list in toolbar order, every entry enabled.
inline QList<ToolbarToolEntry> defaultToolConfigs()
{
    // DrawingTool and ToolbarAction values sit in one list, and FakeSettings::setEnabled matches
    // them by ToolbarEntry equality; reordering or dropping an entry changes what every toolbar
    // built from FakeSettings shows.
    return {
        { DrawingTool::cursor, QStringLiteral("Cursor") },
        { DrawingTool::freehand, QStringLiteral("Freehand") },
        { DrawingTool::highlighter, QStringLiteral("Highlighter") },
        { DrawingTool::text, QStringLiteral("Text") },
        { DrawingTool::line, QStringLiteral("Line") },
        { DrawingTool::rectangle, QStringLiteral("Rectangle") },
        { DrawingTool::blur, QStringLiteral("Blur") },
        { DrawingTool::circle, QStringLiteral("Circle") },
        { DrawingTool::ellipse, QStringLiteral("Ellipse") },
        { DrawingTool::arrow, QStringLiteral("Arrow") },
        { DrawingTool::eraser, QStringLiteral("Eraser") },
        { ToolbarAction::strokeWidth, QStringLiteral("Stroke Width") },
        { ToolbarAction::whiteboard, QStringLiteral("Whiteboard") },
        { DrawingTool::laserPointer, QStringLiteral("Laser Pointer") },
        { DrawingTool::magnifier, QStringLiteral("Magnifier") },
        { ToolbarAction::undo, QStringLiteral("Undo") },
        { ToolbarAction::redo, QStringLiteral("Redo") },
        { ToolbarAction::clear, QStringLiteral("Clear All") },
        { ToolbarAction::screenshotFull, QStringLiteral("Full Screen") },
        { ToolbarAction::screenshotRegion, QStringLiteral("Select Region") },
        { ToolbarAction::quickColors, QStringLiteral("Quick Colors") },
        { ToolbarAction::colorPicker, QStringLiteral("Color Picker") },
    };
}

// An annotation model that only keeps the values and counts the calls.
class FakeAnnotations : public ToolbarAnnotations {
public:
    // Public defaults that a test may overwrite before the toolbar is built; nothing besides the
    // setters below changes them.
    QPointF position { 20, 20 };
    bool drawingMode = false;
    bool dragging = false;
    // Cursor with drawingMode false is the same pairing that setTool keeps: drawing mode is on
    // exactly when the tool is not the cursor.
    DrawingTool tool = DrawingTool::cursor;
    double width = 12;
    QRgb color = 0xFFF44336;
    bool visible = true;
    bool whiteboard = false;
    bool collapsed = false;
    bool locating = false;
    // saveContent only counts, so a test asserts how many times a save was asked for and nothing
    // is written.
    int saveContentCalls = 0;
    // Every setter raises this through notify(), even one that writes the value already held, so
    // the count measures calls, not changes.
    int notifications = 0;

    QPointF toolbarPosition() const override { return position; }
    bool isDrawingMode() const override { return drawingMode; }
    bool isDraggingToolbar() const override { return dragging; }
    DrawingTool currentTool() const override { return tool; }
    double currentStrokeWidth() const override { return width; }
    QRgb currentColor() const override { return color; }
    bool areDrawingsVisible() const override { return visible; }
    bool isWhiteboardMode() const override { return whiteboard; }
    bool isToolbarCollapsed() const override { return collapsed; }
    bool isLocating() const override { return locating; }

    void setTool(DrawingTool value) override
    {
        tool = value;
        // For example, setTool(eraser) gives true and setTool(cursor) gives false; a direct write
        // to `tool` skips this rule.
        drawingMode = value != DrawingTool::cursor;
        notify();
    }
    void setColor(QRgb value) override
    {
        color = value;
        notify();
    }
    void setStrokeWidth(double value) override
    {
        width = value;
        notify();
    }
    void toggleToolbarCollapse() override
    {
        // Flips rather than sets, so two calls return to the starting state, and each of them
        // still notifies.
        collapsed = !collapsed;
        notify();
    }
    void setDraggingToolbar(bool value) override
    {
        dragging = value;
        notify();
    }
    void setToolbarPosition(QPointF value) override
    {
        position = value;
        notify();
    }
    // Unlike the setters, this does not notify, so a save leaves `notifications` unchanged.
    void saveContent() override { ++saveContentCalls; }

    // Counts before emitting, so a slot connected to changed() already sees the new count.
    void notify()
    {
        ++notifications;
        Q_EMIT changed();
    }
};

class FakeSettings : public ToolbarSettings {
public:
    // Each fake gets its own copy of defaultToolConfigs(), so setEnabled on one test's settings
    // leaves every other test's list untouched.
    QList<ToolbarToolEntry> tools = defaultToolConfigs();
    // One shortcut per command id; tool_freehand carries an empty QString, which is the case of a
    // command that is listed with no key bound.
    QList<ToolbarShortcut> keys { { QStringLiteral("undo"), QStringLiteral("Ctrl+Z") },
        { QStringLiteral("redo"), QStringLiteral("Ctrl+Shift+Z") },
        { QStringLiteral("tool_magnifier"), QStringLiteral("m") },
        { QStringLiteral("tool_freehand"), QString() } };
    bool horizontal = false;
    QRgb accent = 0xFF22D3EE;
    QList<QRgb> quick { 0xFF1F4ED8, 0xFF15803D, 0xFFF59E0B, 0xFF1F1F1F };
    bool wheelGroups = false;
    QRgb whiteboardBackground = 0xFFFAFAFA;
    bool dark = false;
    bool rememberContent = false;
    // setToolbarPosition appends here instead of overwriting, so a test can count the saves and
    // read the last one.
    QList<QPointF> storedPositions;

    QList<ToolbarToolEntry> toolConfigs() const override { return tools; }
    QList<ToolbarShortcut> shortcuts() const override { return keys; }
    bool isToolbarHorizontal() const override { return horizontal; }
    QRgb accentColor() const override { return accent; }
    QList<QRgb> quickColors() const override { return quick; }
    bool mouseWheelToolGroup() const override { return wheelGroups; }
    QRgb whiteboardColor() const override { return whiteboardBackground; }
    bool isDarkModeActive() const override { return dark; }
    bool rememberContentAfterExit() const override { return rememberContent; }
    // Emits nothing, unlike setWhiteboardColor, so storing a position is silent.
    void setToolbarPosition(QPointF position) override { storedPositions.append(position); }
    void setWhiteboardColor(QRgb color) override
    {
        whiteboardBackground = color;
        Q_EMIT changed();
    }

    // A test-only helper outside ToolbarSettings. It changes every entry equal to `tool` (all
    // duplicates, none if the tool is absent) and emits no changed(), so a toolbar that is already
    // built only sees the change if it reads toolConfigs() again.
    void setEnabled(ToolbarEntry tool, bool enabled)
    {
        for (auto& entry : tools) {
            if (entry.tool == tool) {
                entry.enabled = enabled;
            }
        }
    }
};

class FakeDesktop : public ToolbarDesktop {
public:
    // Starts out focused, and requestFocus sets it true again; a test sets it false beforehand to
    // make a focus request observable.
    bool focused = true;
    int focusRequests = 0;
    int hideAppCalls = 0;
    QStringList steps; // the order of the quit steps

    bool isWindowFocused() const override { return focused; }
    // Counts the request, marks focus and then calls `then` synchronously inside this call, with
    // no waiting between them.
    void requestFocus(std::function<void()> then) override
    {
        ++focusRequests;
        focused = true;
        then();
    }
    // Only counted; hideWindow and destroyWindowAndExit append to `steps` instead, so their
    // relative order is kept.
    void hideApp() override { ++hideAppCalls; }
    void hideWindow() override { steps << QStringLiteral("hide"); }
    void destroyWindowAndExit() override { steps << QStringLiteral("exit"); }
};

} // namespace pennoxa::testing

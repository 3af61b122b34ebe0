/*
 * Defines the fixed list of user commands and the lookups over it; each command pairs an id, label
 * and icon with a run function acting on a CommandContext and an optional availability check. The
 * list is built once in a function-local static vector, and finding a command by id is a linear
 * scan of it. A command is enabled when the context has its models, the screen callback does not
 * report it gone, and the command's own check passes. For a mistyped id, candidates are ranked by
 * edit distance, with ids that contain the typed text ranked first.
 */
#include "screens/CommandCatalogue.h"

#include "models/DrawingDefaults.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsEnums.h"
#include "models/SettingsState.h"
#include "models/ToolTraits.h"
#include "screens/TrayActionDispatch.h"

#include <algorithm>
#include <vector>

namespace pennoxa {

namespace {

using Context = CommandContext;

// Width change for each press of "stroke_increase" or "stroke_decrease".
constexpr double strokeWidthStep = 2.0;

// Dereferences the QPointer unchecked: run functions rely on isCommandEnabled having found the
// model there.
MultiWorkspaceState& model(Context& c)
{
    return *c.model;
}

SettingsState& settings(Context& c)
{
    return *c.settings;
}

template <DrawingTool tool> void select(Context& c)
{
    model(c).setTool(tool);
}

// The paired hasQuickColor check keeps index inside the quick colour list before this at() runs.
template <int index> void pickQuickColor(Context& c)
{
    model(c).setColor(settings(c).quickColors().at(index));
}

// Reads settings through the pointer; isCommandEnabled checks it is non-null before calling any
// isAvailable.
template <int index> bool hasQuickColor(const Context& c)
{
    return index < c.settings->quickColors().size();
}

void stepStrokeWidth(Context& c, double step)
{
    // A wheel preset may lie above the shortcut range; increasing must not shrink it.
    const double width = model(c).currentStrokeWidth();
    // Only increases stop here; a decrease from a width above the range still goes on to the
    // clamp.
    if (step > 0 && width >= maxShortcutStrokeWidth) {
        return;
    }
    // The sum is clamped, so a decrease from a preset above the range lands on
    // maxShortcutStrokeWidth at most, and a decrease near the bottom stops at minStrokeWidth.
    model(c).setStrokeWidth(std::clamp(width + step, minStrokeWidth, maxShortcutStrokeWidth));
}

void toggleDrawing(Context& c)
{
    MultiWorkspaceState& m = model(c);
    // Drawing with a real tool ends by switching to the cursor; not drawing, or drawing with a
    // pass-through tool, starts drawing again with lastDrawingTool.
    if (m.isDrawingMode() && !traitsOf(m.currentTool()).isPassThrough) {
        m.setTool(DrawingTool::cursor);
        return;
    }
    m.setTool(c.lastDrawingTool);
    if (c.takeKeyboardFocus) {
        c.takeKeyboardFocus();
    }
}

void locateToolbar(Context& c)
{
    // Without an overlayArea callback an empty rectangle goes to locatePosition.
    const QRectF area = c.overlayArea ? c.overlayArea() : QRectF();
    const QPointF position = TrayActionDispatch::locatePosition(area, settings(c).isToolbarHorizontal());
    model(c).triggerLocateToolbar(position);
    // The located position is written to the settings as well as sent to the model.
    settings(c).setToolbarPosition(position);
}

// A command that selects a tool takes its id and icon from the tool's traits.
template <DrawingTool tool> Command selects(const char* label)
{
    // Four initialisers leave isAvailable null, so selecting a tool is enabled whenever the
    // context is.
    return { traitsOf(tool).selectCommand, label, traitsOf(tool).icon, select<tool> };
}

// The ids are the shortcut catalogue's action names and the tray menu's keys; the labels are their
// display names there. "hold_to_interact" is held rather than run, and "toggle_browser_mode" does
// nothing, so neither is a command.
const std::vector<Command>& commands()
{
    // Built on first call and kept for the program's life, so the span from commandCatalogue and
    // the pointers from findCommand stay valid. An entry with a fifth lambda is disabled while its
    // context callback is empty.
    static const std::vector<Command> list {
        { "toggle_toolbar", "Collapse Toolbar", "grip-horizontal",
            [](Context& c) { model(c).toggleToolbarCollapse(); } },
        { "toggle_drawing", "Toggle Drawing", "pencil", toggleDrawing },
        selects<DrawingTool::cursor>("Cursor"),
        selects<DrawingTool::freehand>("Freehand"),
        selects<DrawingTool::highlighter>("Highlighter"),
        selects<DrawingTool::text>("Text"),
        selects<DrawingTool::line>("Line"),
        selects<DrawingTool::rectangle>("Rectangle"),
        selects<DrawingTool::circle>("Circle"),
        selects<DrawingTool::ellipse>("Ellipse"),
        selects<DrawingTool::arrow>("Arrow"),
        selects<DrawingTool::eraser>("Eraser"),
        { "toggle_whiteboard", "Whiteboard", "presentation",
            [](Context& c) { model(c).toggleWhiteboardMode(settings(c).isWhiteboardTabActive()); } },
        selects<DrawingTool::laserPointer>("Laser Pointer"),
        selects<DrawingTool::blur>("Blur"),
        selects<DrawingTool::magnifier>("Magnifier"),
        { "undo", "Undo", "arrow-back-up", [](Context& c) { model(c).undo(); } },
        { "redo", "Redo", "arrow-forward-up", [](Context& c) { model(c).redo(); } },
        { "clear", "Clear All", "trash", [](Context& c) { model(c).clearAll(); } },
        { "screenshot_full", "Full Screenshot", "device-desktop", [](Context& c) { c.screenshotFull(); },
            [](const Context& c) { return static_cast<bool>(c.screenshotFull); } },
        { "screenshot_region", "Region Screenshot", "marquee-2", [](Context& c) { c.screenshotRegion(); },
            [](const Context& c) { return static_cast<bool>(c.screenshotRegion); } },
        { "stroke_decrease", "Decrease Stroke Width", "",
            [](Context& c) { stepStrokeWidth(c, -strokeWidthStep); } },
        { "stroke_increase", "Increase Stroke Width", "",
            [](Context& c) { stepStrokeWidth(c, strokeWidthStep); } },
        { "color_1", "Quick Color 1", "", pickQuickColor<0>, hasQuickColor<0> },
        { "color_2", "Quick Color 2", "", pickQuickColor<1>, hasQuickColor<1> },
        { "color_3", "Quick Color 3", "", pickQuickColor<2>, hasQuickColor<2> },
        { "color_4", "Quick Color 4", "", pickQuickColor<3>, hasQuickColor<3> },
        { "toggle_orientation", "Switch Orientation", "arrows-horizontal",
            [](Context& c) { settings(c).setToolbarHorizontal(!settings(c).isToolbarHorizontal()); } },
        { "locate_toolbar", "Locate Toolbar", "", locateToolbar },
        { "toggle_visibility", "Show or Hide Toolbar", "eye-off", [](Context& c) { c.toggleAppVisibility(); },
            [](const Context& c) { return static_cast<bool>(c.toggleAppVisibility); } },
        { "open_settings", "Settings", "settings",
            [](Context& c) { c.openSettingsTab(static_cast<int>(SettingsTab::general)); },
            [](const Context& c) { return static_cast<bool>(c.openSettingsTab); } },
        { "exit", "Quit", "logout", [](Context& c) { c.exitApp(); },
            [](const Context& c) { return static_cast<bool>(c.exitApp); } },
    };
    return list;
}

// Edits that turn one id into the other (insert, delete, replace).
int editDistance(const QString& a, const QString& b)
{
    // Single-row Levenshtein: row[j] holds the distance from the rows of a done so far to the
    // first j characters of b, starting at 0..|b| for an empty prefix of a.
    std::vector<int> row(static_cast<size_t>(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (qsizetype i = 1; i <= a.size(); ++i) {
        // diagonal keeps the previous row's value at j-1 before row[j-1] is overwritten.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[static_cast<size_t>(j)];
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            row[static_cast<size_t>(j)]
                = std::min({ above + 1, row[static_cast<size_t>(j - 1)] + 1, diagonal + cost });
            diagonal = above;
        }
    }
    // For example, "redo" against "undo" gives 2 (two substitutions); an empty a gives the length
    // of b.
    return row.back();
}

} // namespace

std::span<const Command> commandCatalogue()
{
    return commands();
}

const Command* findCommand(const QString& id)
{
    for (const Command& command : commands()) {
        // Exact, case-sensitive match against the ASCII id.
        if (id == QLatin1String(command.id)) {
            return &command;
        }
    }
    return nullptr;
}

bool isCommandEnabled(const Command& command, const CommandContext& context)
{
    // An empty isScreenAlive counts as alive; only a set callback returning false disables
    // everything.
    if (!context.model || !context.settings || (context.isScreenAlive && !context.isScreenAlive())) {
        return false;
    }
    return command.isAvailable == nullptr || command.isAvailable(context);
}

QStringList closestCommandIds(const QString& id, int limit)
{
    // Trimmed and lowercased so that stray spaces and capitals in the typed id don't count as
    // edits.
    const QString wanted = id.trimmed().toLower();
    struct Candidate {
        int distance;
        QString id;
    };
    std::vector<Candidate> near;
    for (const Command& command : commands()) {
        const QString name = QString::fromLatin1(command.id);
        const int distance = editDistance(wanted, name);
        // A part of an id ("freehand", "screenshot") points at it as well as a typo does.
        const bool contains = wanted.size() >= 3 && name.contains(wanted);
        // The allowed distance grows with the id: 2 for "undo", 17 / 3 = 5 for
        // "screenshot_region".
        if (contains || distance <= std::max<qsizetype>(2, name.size() / 3)) {
            // A contained match is given distance 0 so that it sorts ahead of every typo.
            near.push_back({ contains ? 0 : distance, name });
        }
    }
    // Stable, so equally near ids keep their catalogue order.
    std::stable_sort(near.begin(), near.end(),
        [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    QStringList result;
    for (const Candidate& candidate : near) {
        // A limit of 0 returns an empty list; a negative limit never matches the size, so every
        // near id is returned.
        if (result.size() == limit) {
            break;
        }
        result.append(candidate.id);
    }
    return result;
}

} // namespace pennoxa

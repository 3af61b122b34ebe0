#pragma once

#include "models/DrawingTool.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace pennoxa {

class MultiWorkspaceState;
class SettingsState;

// What the commands act on. The models are required; each screen-level operation is optional, and
// a command whose operation is missing is disabled.
struct CommandContext {
    QPointer<MultiWorkspaceState> model;
    QPointer<SettingsState> settings;
    // False once the overlay screen is gone: every command is then disabled.
    std::function<bool()> isScreenAlive;
    std::function<void()> screenshotFull;
    std::function<void()> screenshotRegion;
    std::function<void()> toggleAppVisibility;
    // tab counts from 0 (General), as the settings window's tab list does.
    std::function<void(int)> openSettingsTab;
    // The area "locate_toolbar" centres the toolbar on: the primary monitor less the desktop's
    // panels, in overlay coordinates.
    std::function<QRectF()> overlayArea;
    std::function<void()> exitApp;
    // Gives the overlay window the keyboard, so the scoped shortcuts follow a start of drawing.
    std::function<void()> takeKeyboardFocus;
    // The tool "toggle_drawing" comes back to; kept up to date by the registry.
    DrawingTool lastDrawingTool = DrawingTool::freehand;
};

// One user command: its id (a shortcut action name or a tray key), its label, its icon and what it
// does. Adding a command is adding one entry to the catalogue.
struct Command {
    const char* id;
    const char* label;
    const char* icon; // outline icon under assets/icons; "" for none
    void (*run)(CommandContext& context);
    // Beyond the models and the screen being there; none means always.
    bool (*isAvailable)(const CommandContext& context) = nullptr;
};

std::span<const Command> commandCatalogue();
const Command* findCommand(const QString& id);
// Whether a command can run now in this context.
bool isCommandEnabled(const Command& command, const CommandContext& context);
// The ids nearest to a mistyped one, best first; empty when none is near.
QStringList closestCommandIds(const QString& id, int limit = 3);

} // namespace pennoxa

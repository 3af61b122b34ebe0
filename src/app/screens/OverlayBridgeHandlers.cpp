/*
 * Wires the WebSocket bridge's signals to the overlay: tool names become the tool's select
 * command, undo, redo, clear and open-settings run the same-named commands through the registry,
 * and a colour goes straight to the model. A bridge state change is logged and the screen's scope
 * refreshed. Every target is held in a QPointer and checked in each handler.
 */
#include "screens/OverlayBridgeHandlers.h"

#include "models/DrawingTool.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "models/ToolTraits.h"
#include "platform/Log.h"
#include "screens/CommandRegistry.h"
#include "screens/OverlayScreen.h"
#include "services/WebSocketBridgeService.h"

namespace pennoxa {

OverlayBridgeHandlers::OverlayBridgeHandlers(OverlayScreen& overlay, MultiWorkspaceState& model,
    CommandRegistry& commands, WebSocketBridgeService& bridge, QObject* parent)
    : QObject(parent)
    , screen_(&overlay)
    , model_(&model)
    , commands_(&commands)
    , bridge_(&bridge)
{
    connect(&bridge, &WebSocketBridgeService::changed, this, &OverlayBridgeHandlers::onBridgeChanged);

    // Each command acts only while the screen, the model and the registry are still there.
    const auto run = [this](const char* id) {
        return [this, id] {
            if (screen_ && model_ && commands_) {
                commands_->trigger(QString::fromLatin1(id));
            }
        };
    };
    connect(&bridge, &WebSocketBridgeService::toolChangeRequested, this, [this](const QString& name) {
        if (!screen_ || !model_ || !commands_) {
            return;
        }
        // Only a drawing tool's name selects; a toolbar action's ("undo") is no tool.
        if (const auto tool = toolFromName(name)) {
            // Going through the registry brings the enabled check, commandRun and the
            // lastDrawingTool update with it.
            commands_->trigger(QString::fromLatin1(traitsOf(*tool).selectCommand));
        } else {
            logLine(QStringLiteral("[OverlayScreen] Unknown tool from extension: ") + name);
        }
    });
    connect(&bridge, &WebSocketBridgeService::colorChangeRequested, this, [this](QRgb color) {
        if (screen_ && model_) {
            // Bypasses the registry: no enabled check and no commandRun for colour changes.
            model_->setColor(color);
        }
    });
    connect(&bridge, &WebSocketBridgeService::undoRequested, this, run("undo"));
    connect(&bridge, &WebSocketBridgeService::redoRequested, this, run("redo"));
    connect(&bridge, &WebSocketBridgeService::clearRequested, this, run("clear"));
    connect(&bridge, &WebSocketBridgeService::openSettingsRequested, this, run("open_settings"));
}

void OverlayBridgeHandlers::onBridgeChanged()
{
    // bridge_ is checked here too because the log line reads from it.
    if (!screen_ || !model_ || !bridge_) {
        return;
    }
    logLine(QStringLiteral("[OverlayScreen] Bridge state changed — browserDrawMode: %1, connected: %2")
                .arg(bridge_->browserDrawMode() ? QStringLiteral("true") : QStringLiteral("false"),
                    bridge_->connectedClients() > 0 ? QStringLiteral("true") : QStringLiteral("false")));
    screen_->refreshScope();
}

} // namespace pennoxa

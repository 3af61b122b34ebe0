#include "screens/OverlayBridgeHandlers.h"

#include "models/DrawingTool.h"
#include "models/MultiWorkspaceState.h"
#include "models/SettingsState.h"
#include "platform/Log.h"
#include "screens/OverlayScreen.h"
#include "services/WebSocketBridgeService.h"

namespace pennoxa {

OverlayBridgeHandlers::OverlayBridgeHandlers(
    OverlayScreen& overlay, MultiWorkspaceState& model, WebSocketBridgeService& bridge, QObject* parent)
    : QObject(parent)
    , screen_(&overlay)
    , model_(&model)
    , bridge_(&bridge)
{
    connect(&bridge, &WebSocketBridgeService::changed, this, &OverlayBridgeHandlers::onBridgeChanged);

    // Each command acts only while both the screen and the model are still there.
    const auto withModel = [this](auto action) {
        return [this, action](auto&&... arguments) {
            if (screen_ && model_) {
                action(*model_, arguments...);
            }
        };
    };
    connect(&bridge, &WebSocketBridgeService::toolChangeRequested, this,
        withModel([](MultiWorkspaceState& state, const QString& name) {
            if (const auto tool = toolFromName(name)) {
                state.setTool(*tool);
            } else {
                logLine(QStringLiteral("[OverlayScreen] Unknown tool from extension: ") + name);
            }
        }));
    connect(&bridge, &WebSocketBridgeService::colorChangeRequested, this,
        withModel([](MultiWorkspaceState& state, QRgb color) { state.setColor(color); }));
    connect(&bridge, &WebSocketBridgeService::undoRequested, this,
        withModel([](MultiWorkspaceState& state) { state.undo(); }));
    connect(&bridge, &WebSocketBridgeService::redoRequested, this,
        withModel([](MultiWorkspaceState& state) { state.redo(); }));
    connect(&bridge, &WebSocketBridgeService::clearRequested, this,
        withModel([](MultiWorkspaceState& state) { state.clearAll(); }));
    connect(&bridge, &WebSocketBridgeService::openSettingsRequested, this,
        withModel(
            [this](MultiWorkspaceState&) { screen_->openSettings(static_cast<int>(SettingsTab::general)); }));
}

void OverlayBridgeHandlers::onBridgeChanged()
{
    if (!screen_ || !model_ || !bridge_) {
        return;
    }
    logLine(QStringLiteral("[OverlayScreen] Bridge state changed — browserDrawMode: %1, connected: %2")
                .arg(bridge_->browserDrawMode() ? QStringLiteral("true") : QStringLiteral("false"),
                    bridge_->connectedClients() > 0 ? QStringLiteral("true") : QStringLiteral("false")));
    screen_->refreshScope();
}

} // namespace pennoxa

#pragma once

#include <QObject>
#include <QPointer>

namespace pennoxa {

class CommandRegistry;
class MultiWorkspaceState;
class OverlayScreen;
class WebSocketBridgeService;

// Connects the browser bridge to the overlay: the bridge's commands run through the command
// registry (a colour goes to the model), and the overlay re-decides click-through whenever the
// bridge changes. Every handler does nothing once the screen or the model is gone.
class OverlayBridgeHandlers final : public QObject {
    Q_OBJECT

public:
    OverlayBridgeHandlers(OverlayScreen& overlay, MultiWorkspaceState& model, CommandRegistry& commands,
        WebSocketBridgeService& bridge, QObject* parent = nullptr);

private:
    void onBridgeChanged();

    QPointer<OverlayScreen> screen_;
    QPointer<MultiWorkspaceState> model_;
    QPointer<CommandRegistry> commands_;
    QPointer<WebSocketBridgeService> bridge_;
};

} // namespace pennoxa

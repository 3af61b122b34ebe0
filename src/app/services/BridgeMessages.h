#pragma once

#include <QByteArray>
#include <QString>
#include <QtGui/qrgb.h>

namespace pennoxa {

// What one message from an extension asks for. The socket side carries it out; nothing here
// touches a socket, so any byte sequence can be fed to it.
struct BridgeCommand {
    enum class Action { none, pong, toolChange, colorChange, undo, redo, clear, openSettings };

    Action action = Action::none;
    QString tool; // toolChange
    QRgb color = 0; // colorChange
    QString logLine; // empty when the message is not logged
};

// The JSON messages the bridge reads and writes.
namespace BridgeMessages {

inline constexpr char logPrefix[] = "[WebSocketBridge] ";

// Decodes one text frame. Malformed input yields Action::none with a parse-error line.
BridgeCommand handleMessage(const QByteArray& frame);

QByteArray initMessage(bool browserDrawMode, const QString& tool, QRgb color, double strokeWidth);
QByteArray pongMessage();
QByteArray statusBody(bool browserDrawMode, int connectedClients);

} // namespace BridgeMessages
} // namespace pennoxa

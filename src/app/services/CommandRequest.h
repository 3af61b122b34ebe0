#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace pennoxa {

// The messages of the command socket: one JSON object per line each way. The client sends
// {"actions": ["undo", "clear"]}; the server answers {"results": ["done", "disabled"]} with one word
// per action ("done", "unknown", "disabled"), or {"error": "..."} when it refuses the request.
namespace command_request {

// A request line never needs more; anything longer is refused unread.
inline constexpr qsizetype maxRequestSize = 4096;
inline constexpr int maxActions = 64;
inline constexpr qsizetype maxIdLength = 64;

struct Request {
    QStringList actions;
    QString error; // why the request was refused; empty when it is sound
};

// Reads one request line (without its line feed); never throws.
Request parseRequest(const QByteArray& line);
QByteArray requestLine(const QStringList& actions);

struct Reply {
    QStringList results;
    QString error;
};

QByteArray resultsLine(const QStringList& results);
QByteArray errorLine(const QString& error);
// Reads one reply line; a malformed one gives an error.
Reply parseReply(const QByteArray& line);

} // namespace command_request
} // namespace pennoxa

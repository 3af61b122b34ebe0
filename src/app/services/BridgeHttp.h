#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>
#include <utility>

namespace pennoxa {

// The head of one HTTP request as the bridge needs it.
struct HttpRequestHead {
    QByteArray method;
    QList<std::pair<QByteArray, QByteArray>> headers; // names in lower case, values trimmed

    // The value of a header that occurs exactly once; none when absent or repeated.
    std::optional<QByteArray> singleHeader(QByteArrayView name) const;
    bool isWebSocketUpgrade() const;
};

// Reads request heads and writes the replies of the bridge's HTTP side. Pure, for any bytes.
namespace BridgeHttp {

enum class HeadState { incomplete, complete, malformed, tooLarge };

struct HeadParse {
    HeadState state = HeadState::incomplete;
    HttpRequestHead head;
};

// What the bridge does with a request.
enum class Route { options, upgrade, forbidden, status };

// Looks at what a connection has sent so far; heads longer than maxSize are never complete.
HeadParse parseHead(const QByteArray& received, qsizetype maxSize);

// An Origin whose scheme is one of the browsers' extension schemes, with a host after it.
bool isExtensionOrigin(QByteArrayView origin);

Route route(const HttpRequestHead& head);

// Replies; a CORS origin is echoed only for a browser extension.
QByteArray optionsResponse(const HttpRequestHead& head);
QByteArray statusResponse(const HttpRequestHead& head, const QByteArray& body);
QByteArray forbiddenResponse();
QByteArray errorResponse(int code, QByteArrayView reason);

} // namespace BridgeHttp
} // namespace pennoxa

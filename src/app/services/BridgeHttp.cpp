/*
 * Handles the small part of HTTP/1.x the bridge needs. parseHead finds the end of the header
 * block, checks the request line and header names, and stores lowercased names with trimmed
 * values. route picks a preflight reply, a WebSocket upgrade (only for an extension origin) or the
 * status reply. The response builders write complete replies that close the connection, and the
 * CORS headers name an origin only when it is an extension's.
 */
#include "services/BridgeHttp.h"

#include <QUrl>

#include <string_view>

namespace pennoxa {

namespace {

// Characters that may not appear in a method or header name.
constexpr char separators[] = "()<>@,;:\\\"/[]?={}";

bool isToken(QByteArrayView text)
{
    if (text.isEmpty()) {
        return false;
    }
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // At or below 0x20 covers control characters and space; at or above 0x7f covers DEL and
        // every non-ASCII byte.
        if (u <= 0x20 || u >= 0x7f || std::string_view(separators).find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// A stray CR or NUL inside a line must never reach a reply header.
bool hasControlCharacter(QByteArrayView text)
{
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Tab is the only control character allowed, since header values may contain it.
        if ((u < 0x20 && c != '\t') || u == 0x7f) {
            return true;
        }
    }
    return false;
}

bool hasListToken(QByteArrayView list, QByteArrayView token)
{
    // Items are trimmed and compared without case, so "keep-alive, Upgrade" contains "upgrade".
    for (const QByteArrayView item : QByteArray(list.data(), list.size()).split(',')) {
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// The CORS headers; the wildcard of old would let every web page read the status, so only an
// extension's own origin is named.
QByteArray corsHeaders(const HttpRequestHead& head)
{
    QByteArray headers;
    const auto origin = head.singleHeader("origin");
    if (origin && BridgeHttp::isExtensionOrigin(*origin)) {
        headers += "Access-Control-Allow-Origin: " + *origin + "\r\n";
    }
    headers += "Access-Control-Allow-Methods: GET, OPTIONS\r\n"
               "Access-Control-Allow-Headers: Content-Type, Authorization\r\n"
               "Vary: Origin\r\n";
    return headers;
}

} // namespace

std::optional<QByteArray> HttpRequestHead::singleHeader(QByteArrayView name) const
{
    // A header given twice yields nothing, so two Origin headers count as none. Names are matched
    // exactly, and parseHead stores them lowercased, so callers pass lowercase names.
    std::optional<QByteArray> found;
    for (const auto& [key, value] : headers) {
        if (key == name) {
            if (found) {
                return std::nullopt;
            }
            found = value;
        }
    }
    return found;
}

bool HttpRequestHead::isWebSocketUpgrade() const
{
    for (const auto& [key, value] : headers) {
        // "Upgrade: WebSocket" also matches, since the comparison ignores case.
        if (key == "upgrade" && hasListToken(value, "websocket")) {
            return true;
        }
    }
    return false;
}

namespace BridgeHttp {

HeadParse parseHead(const QByteArray& received, qsizetype maxSize)
{
    HeadParse result;
    // Both a CRLF blank line and a bare LF blank line end the head; whichever comes first is used.
    const qsizetype crlfEnd = received.indexOf("\r\n\r\n");
    const qsizetype lfEnd = received.indexOf("\n\n");
    qsizetype end = -1;
    if (crlfEnd >= 0 && (lfEnd < 0 || crlfEnd < lfEnd)) {
        end = crlfEnd;
    } else {
        end = lfEnd;
    }
    // With maxSize 8192, 500 bytes with no blank line is incomplete and waits for more, while 9000
    // bytes is too large; a blank line found past maxSize is also too large.
    if (end < 0 || end > maxSize) {
        result.state
            = (end > maxSize || received.size() > maxSize) ? HeadState::tooLarge : HeadState::incomplete;
        return result;
    }

    // The terminator is excluded, and each line loses a trailing CR, so CRLF and LF heads parse
    // alike.
    QList<QByteArray> lines = received.left(end).split('\n');
    for (QByteArray& text : lines) {
        if (text.endsWith('\r')) {
            text.chop(1);
        }
    }
    // Set to malformed first, so each early return below reports malformed.
    result.state = HeadState::malformed;
    // The request line must be exactly three parts split by single spaces: a token method, a
    // non-empty target and a version starting with "HTTP/1.".
    const QList<QByteArray> requestLine = lines.first().split(' ');
    if (requestLine.size() != 3 || !isToken(requestLine[0]) || requestLine[1].isEmpty()
        || !requestLine[2].startsWith("HTTP/1.")) {
        return result;
    }
    result.head.method = requestLine[0];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& text = lines[i];
        if (hasControlCharacter(text)) {
            return result;
        }
        const qsizetype colon = text.indexOf(':');
        // A missing colon, one at the start, or a name with a space before the colon makes the
        // head malformed.
        if (colon <= 0 || !isToken(QByteArrayView(text).first(colon))) {
            return result;
        }
        // Repeated headers are all kept in order, which lets singleHeader detect duplicates.
        result.head.headers.append({ text.left(colon).toLower(), text.mid(colon + 1).trimmed() });
    }
    result.state = HeadState::complete;
    return result;
}

bool isExtensionOrigin(QByteArrayView origin)
{
    static const QByteArrayView schemes[] = { "chrome-extension", "moz-extension", "safari-web-extension" };
    // Parsed strictly and a host is required, so a bare scheme with no extension id is refused.
    const QUrl url(QString::fromLatin1(origin), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QByteArray scheme = url.scheme().toLatin1();
    for (const QByteArrayView allowed : schemes) {
        if (scheme.compare(allowed, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

Route route(const HttpRequestHead& head)
{
    // A preflight is answered before the upgrade check, whatever its other headers.
    if (head.method == "OPTIONS") {
        return Route::options;
    }
    if (head.isWebSocketUpgrade()) {
        const auto origin = head.singleHeader("origin");
        // An upgrade with a missing, duplicated or non-extension origin is forbidden.
        return origin && isExtensionOrigin(*origin) ? Route::upgrade : Route::forbidden;
    }
    // Every other request is answered with the status, whatever its method or target.
    return Route::status;
}

QByteArray optionsResponse(const HttpRequestHead& head)
{
    return "HTTP/1.1 200 OK\r\n" + corsHeaders(head) + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

QByteArray statusResponse(const HttpRequestHead& head, const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\n" + corsHeaders(head)
        + "Content-Type: application/json; charset=utf-8\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
        + (head.method == "HEAD" ? QByteArray() : body);
}

QByteArray forbiddenResponse()
{
    return errorResponse(403, "Forbidden");
}

QByteArray errorResponse(int code, QByteArrayView reason)
{
    // errorResponse(403, "Forbidden") gives "HTTP/1.1 403 Forbidden" with an empty body.
    return "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason.toByteArray()
        + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace BridgeHttp
} // namespace pennoxa

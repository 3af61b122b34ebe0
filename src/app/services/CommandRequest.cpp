/*
 * Encodes and decodes the line-based JSON of the command socket. parseRequest and parseReply both
 * go through parseObject, and readStrings then enforces the entry count and the length of each
 * entry. Every JsonError is caught in the public functions and turned into an error string, so
 * neither of them throws. The writers append the line feed that ends each message.
 */
#include "services/CommandRequest.h"

#include "models/Json.h"
#include "models/JsonReader.h"

namespace pennoxa::command_request {

namespace {

rapidjson::Document parseObject(const QByteArray& line)
{
    // The reader takes a NUL byte for the end of the text; JSON never holds a raw one.
    if (line.contains('\0')) {
        throw JsonError("NUL byte in the message");
    }
    rapidjson::Document document = json::parse(line.constData(), static_cast<size_t>(line.size()));
    if (!document.IsObject()) {
        throw JsonError("the message is not a JSON object");
    }
    return document;
}

QStringList readStrings(const rapidjson::Value& object, const char* key, int limit)
{
    const auto& list = json::member(object, key);
    if (!list.IsArray()) {
        throw JsonError(std::string("\"") + key + "\" is not a list");
    }
    // The count is checked before any entry is read, so a list of 65 entries is refused whole.
    if (list.Size() > static_cast<rapidjson::SizeType>(limit)) {
        throw JsonError(std::string("more than ") + std::to_string(limit) + " entries");
    }
    QStringList strings;
    for (const auto& item : list.GetArray()) {
        // GetStringLength counts UTF-8 bytes, so the 64 limit applies to bytes and allows fewer
        // non-ASCII characters.
        if (!item.IsString() || item.GetStringLength() > maxIdLength) {
            throw JsonError(std::string("an entry of \"") + key + "\" is not a short string");
        }
        strings.append(QString::fromUtf8(item.GetString(), static_cast<qsizetype>(item.GetStringLength())));
    }
    return strings;
}

QByteArray line(const char* key, const QStringList& strings)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key(key);
    writer.StartArray();
    for (const QString& text : strings) {
        json::writeString(writer, text);
    }
    writer.EndArray();
    writer.EndObject();
    return json::toByteArray(buffer) + '\n';
}

} // namespace

Request parseRequest(const QByteArray& text)
{
    Request request;
    // The size is checked before parsing, so a 4097-byte line is refused without being read as
    // JSON.
    if (text.size() > maxRequestSize) {
        request.error = QStringLiteral("request too long");
        return request;
    }
    try {
        const rapidjson::Document document = parseObject(text);
        request.actions = readStrings(document, "actions", maxActions);
        // An empty list counts as an error, so a sound request always has at least one action.
        if (request.actions.isEmpty()) {
            request.error = QStringLiteral("no actions");
        }
    } catch (const JsonError& error) {
        // Keeps the rule that a request carrying an error carries no actions.
        request.actions.clear();
        request.error = QString::fromStdString(error.what());
    }
    return request;
}

QByteArray requestLine(const QStringList& actions)
{
    return line("actions", actions);
}

QByteArray resultsLine(const QStringList& results)
{
    return line("results", results);
}

QByteArray errorLine(const QString& error)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("error");
    json::writeString(writer, error);
    writer.EndObject();
    return json::toByteArray(buffer) + '\n';
}

Reply parseReply(const QByteArray& text)
{
    Reply reply;
    try {
        const rapidjson::Document document = parseObject(text);
        // When "error" is present it wins, and any "results" beside it are ignored.
        if (json::hasValue(document, "error")) {
            reply.error = json::readString(document, "error");
        } else {
            reply.results = readStrings(document, "results", maxActions);
        }
    } catch (const JsonError& error) {
        // The prefix tells a reply that cannot be read apart from a refusal sent by the server.
        reply.error = QStringLiteral("unreadable reply: ") + QString::fromStdString(error.what());
    }
    return reply;
}

} // namespace pennoxa::command_request

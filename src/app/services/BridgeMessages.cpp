/*
 * Turns text frames from a browser extension into BridgeCommand values, and writes the JSON the
 * bridge sends back. handleMessage parses a frame with parseMessageJson, then dispatch picks the
 * action by the "type" field and reads only the fields that type needs. Any JsonError raised on
 * that path becomes Action::none with a parse-error log line, so callers get a command and never
 * an exception. Log lines get the shared prefix from line(), and any text taken from the peer
 * first passes through printable. initMessage, pongMessage and statusBody are independent writers,
 * each building one compact JSON object.
 */
#include "services/BridgeMessages.h"

#include "models/Json.h"
#include "models/JsonReader.h"

namespace pennoxa::BridgeMessages {

namespace {

using Action = BridgeCommand::Action;

// Every message is decoded here and only here. Iterative parsing keeps deep nesting off the stack.
rapidjson::Document parseMessageJson(const QByteArray& frame)
{
    // The reader takes a NUL byte for the end of the text; JSON never holds a raw one.
    if (frame.contains('\0')) {
        throw JsonError("NUL byte in the message");
    }
    // The shared reader refuses deep nesting before it builds anything, so a frame of brackets
    // costs microseconds, not milliseconds, on the UI thread.
    return json::parse(frame.constData(), static_cast<size_t>(frame.size()));
}

// Every log line the dispatcher builds goes through here, so all of them carry logPrefix.
QString line(const QString& text)
{
    return QLatin1String(logPrefix) + text;
}

// Peer text goes into a single log line: control characters are escaped so it cannot forge lines.
QString printable(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            // Each control character becomes a four-character escape, padded to two hex digits: a
            // line feed (0x0a) turns into "\x0a" and DEL into "\x7f". Characters at or above 0x80
            // pass through unchanged.
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}

QString stringOf(const rapidjson::Value& value)
{
    return QString::fromUtf8(value.GetString(), static_cast<qsizetype>(value.GetStringLength()));
}

// A field of any JSON type as the log shows it: strings bare, absent and null as "null".
QString logText(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull()) {
        return QStringLiteral("null");
    }
    if (it->value.IsString()) {
        return printable(stringOf(it->value));
    }
    // Non-string values are written back as compact JSON, so scrollY 120.5 logs as 120.5 and an
    // object logs as its JSON text, escaped like any other peer text.
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    it->value.Accept(writer);
    return printable(QString::fromUtf8(json::toByteArray(buffer)));
}

bool requiredBool(const rapidjson::Value& object, const char* key)
{
    const auto& value = json::member(object, key);
    // Only true or false pass; a 0 or a 1 throws, and handleMessage turns that into a parse-error
    // line.
    if (!value.IsBool()) {
        throw JsonError(std::string("\"") + key + "\" is not a bool");
    }
    return value.GetBool();
}

// Any JSON integer; the colour is its low 32 bits, so signed and unsigned forms of one ARGB
// value mean the same colour.
std::pair<QRgb, QString> requiredColor(const rapidjson::Value& object, const char* key)
{
    const auto& value = json::member(object, key);
    // Any value that fits in an int64 takes this branch, including 4278190080. Both -16777216 and
    // 4278190080 give 0xff000000, and the text keeps the number as it was sent. The Uint64 branch
    // below only sees values above INT64_MAX, and a fraction such as 1.5 fails both branches.
    if (value.IsInt64()) {
        return { static_cast<QRgb>(static_cast<quint64>(value.GetInt64()) & 0xffffffffu),
            QString::number(value.GetInt64()) };
    }
    if (value.IsUint64()) {
        return { static_cast<QRgb>(value.GetUint64() & 0xffffffffu), QString::number(value.GetUint64()) };
    }
    throw JsonError(std::string("\"") + key + "\" is not an integer");
}

BridgeCommand command(Action action, const QString& logText = {})
{
    BridgeCommand result;
    result.action = action;
    // An empty text leaves logLine empty, which marks the command as not logged.
    if (!logText.isEmpty()) {
        result.logLine = line(logText);
    }
    return result;
}

BridgeCommand dispatch(const rapidjson::Value& message)
{
    if (!message.IsObject()) {
        throw JsonError("the message is not a JSON object");
    }
    const auto typeIt = message.FindMember("type");
    // A missing type and a null type are treated the same, and both end at the unknown-type line
    // as "null".
    const bool hasType = typeIt != message.MemberEnd() && !typeIt->value.IsNull();
    if (hasType && !typeIt->value.IsString()) {
        throw JsonError("\"type\" is not a string");
    }
    const QString type = hasType ? stringOf(typeIt->value) : QString();

    if (type == QLatin1String("ping")) {
        // Pings get a pong and no log line, so keep-alive traffic does not fill the log.
        return command(Action::pong);
    }
    if (type == QLatin1String("pageInfo")) {
        return command(Action::none,
            QStringLiteral("Page info: ") + logText(message, "url") + QStringLiteral(" scroll: ")
                + logText(message, "scrollY"));
    }
    if (type == QLatin1String("browserFocus")) {
        const bool focused = requiredBool(message, "focused");
        return command(Action::none,
            QStringLiteral("browserFocus: ") + (focused ? QStringLiteral("true") : QStringLiteral("false")));
    }
    if (type == QLatin1String("extensionReady")) {
        return command(Action::none, QStringLiteral("Extension reports ready"));
    }
    if (type == QLatin1String("toolChange")) {
        BridgeCommand result;
        // The tool name is stored as sent; printable is applied only to the copy that goes into
        // the log.
        result.tool = json::readString(message, "tool");
        result.action = Action::toolChange;
        result.logLine = line(QStringLiteral("Tool changed from extension: ") + printable(result.tool));
        return result;
    }
    if (type == QLatin1String("colorChange")) {
        const auto [color, text] = requiredColor(message, "color");
        BridgeCommand result
            = command(Action::colorChange, QStringLiteral("Color changed from extension: ") + text);
        result.color = color;
        return result;
    }
    if (type == QLatin1String("undo")) {
        return command(Action::undo, QStringLiteral("Undo from extension"));
    }
    if (type == QLatin1String("redo")) {
        return command(Action::redo, QStringLiteral("Redo from extension"));
    }
    if (type == QLatin1String("clear")) {
        return command(Action::clear, QStringLiteral("Clear from extension"));
    }
    if (type == QLatin1String("openSettings")) {
        return command(Action::openSettings, QStringLiteral("Open settings from extension"));
    }
    // An unknown type is not an error: it is logged and otherwise ignored.
    return command(Action::none,
        QStringLiteral("Unknown message type: ") + (hasType ? printable(type) : QStringLiteral("null")));
}

QByteArray written(const rapidjson::StringBuffer& buffer)
{
    return json::toByteArray(buffer);
}

} // namespace

BridgeCommand handleMessage(const QByteArray& frame)
{
    try {
        return dispatch(parseMessageJson(frame));
    } catch (const JsonError& error) {
        return command(
            Action::none, QStringLiteral("Message parse error: ") + QString::fromUtf8(error.what()));
    }
}

QByteArray initMessage(bool browserDrawMode, const QString& tool, QRgb color, double strokeWidth)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("type");
    writer.String("init");
    writer.Key("browserDrawMode");
    writer.Bool(browserDrawMode);
    writer.Key("tool");
    json::writeString(writer, tool);
    writer.Key("color");
    // The colour goes out unsigned, for example 0xff000000 as 4278190080, which requiredColor
    // accepts back unchanged.
    writer.Uint(color);
    writer.Key("strokeWidth");
    writer.Double(strokeWidth);
    writer.EndObject();
    return written(buffer);
}

QByteArray pongMessage()
{
    // A fixed text, because the reply never varies.
    return QByteArrayLiteral("{\"type\":\"pong\"}");
}

QByteArray statusBody(bool browserDrawMode, int connectedClients)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("status");
    writer.String("ok");
    writer.Key("app");
    writer.String("Pennoxa");
    writer.Key("browserDrawMode");
    writer.Bool(browserDrawMode);
    writer.Key("connectedClients");
    // connectedClients is written as a signed int exactly as it is passed in.
    writer.Int(connectedClients);
    writer.EndObject();
    return written(buffer);
}

} // namespace pennoxa::BridgeMessages

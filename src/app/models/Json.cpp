/*
 * Reads typed values from a parsed RapidJSON object and writes strings, raising JsonError naming
 * the key when it is missing or has the wrong type. Every read goes through member, which throws
 * when the key is absent, so optional keys must be checked with hasValue first. parse fills a
 * Document through parseEvents, so documents get the same nesting bound and number conversion as
 * event readers.
 */
#include "models/JsonReader.h"

namespace pennoxa::json {

const rapidjson::Value& member(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd()) {
        throw JsonError(std::string("missing key \"") + key + "\"");
    }
    return it->value;
}

bool hasValue(const rapidjson::Value& object, const char* key)
{
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && !it->value.IsNull();
}

void requireObject(const rapidjson::Value& value, const char* what)
{
    if (!value.IsObject()) {
        throw JsonError(std::string(what) + " is not a JSON object");
    }
}

double readDouble(const rapidjson::Value& object, const char* key)
{
    const auto& value = member(object, key);
    if (!value.IsNumber()) {
        throw JsonError(std::string("\"") + key + "\" is not a number");
    }
    return value.GetDouble();
}

qint64 readInteger(const rapidjson::Value& object, const char* key)
{
    const auto& value = member(object, key);
    // IsInt64 also holds for unsigned values up to INT64_MAX, so only larger ones reach the
    // out-of-range branch. A number with a fraction or exponent, even 3.0, is rejected as not an
    // integer.
    if (value.IsInt64()) {
        return value.GetInt64();
    }
    if (value.IsUint64()) {
        throw JsonError(std::string("\"") + key + "\" is out of range");
    }
    throw JsonError(std::string("\"") + key + "\" is not an integer");
}

QString readString(const rapidjson::Value& object, const char* key)
{
    const auto& value = member(object, key);
    if (!value.IsString()) {
        throw JsonError(std::string("\"") + key + "\" is not a string");
    }
    // The length is passed explicitly, so embedded NUL characters are kept.
    return QString::fromUtf8(value.GetString(), static_cast<qsizetype>(value.GetStringLength()));
}

void writeString(JsonWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

rapidjson::Document parse(const char* text, size_t size)
{
    rapidjson::Document document;
    std::string error;
    // Populate calls generate with the document as the event handler; error keeps the reason the
    // parse stopped.
    auto generate = [&](rapidjson::Document& target) {
        error = parseEvents(text, size, target);
        return error.empty();
    };
    document.Populate(generate);
    // On failure the partly built document is discarded, and the JsonError carries the parseEvents
    // message with its offset.
    if (!error.empty()) {
        throw JsonError(error);
    }
    return document;
}

rapidjson::Document parse(const QByteArray& text)
{
    return parse(text.constData(), static_cast<size_t>(text.size()));
}

QByteArray toByteArray(const rapidjson::StringBuffer& buffer)
{
    return QByteArray(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

} // namespace pennoxa::json

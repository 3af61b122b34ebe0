#pragma once

#include <QString>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <stdexcept>

namespace pennoxa {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// Raised by every fromJson when a required key is missing or has the wrong JSON type.
class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {

const rapidjson::Value& member(const rapidjson::Value& object, const char* key);
bool hasValue(const rapidjson::Value& object, const char* key); // present and not null
void requireObject(const rapidjson::Value& value, const char* what);
double readDouble(const rapidjson::Value& object, const char* key); // any JSON number
qint64 readInteger(const rapidjson::Value& object, const char* key); // JSON integers only
QString readString(const rapidjson::Value& object, const char* key);

void writeString(JsonWriter& writer, const QString& text);

// Parses a whole document; raises JsonError with the parser's message and offset on failure.
rapidjson::Document parse(const QByteArray& text);
QByteArray toByteArray(const rapidjson::StringBuffer& buffer);

} // namespace json
} // namespace pennoxa

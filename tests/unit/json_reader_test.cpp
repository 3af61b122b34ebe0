#include "models/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pennoxa;

namespace {

enum class Kind { integer, unsigned64, integer64, real };

struct NumberCase {
    const char* text;
    Kind kind;
    double value;
};

// Numbers keep the kinds the element readers expect, and every double converts exactly, including
// texts that once sent the parser's own conversion into undefined behaviour.
TEST(JsonReaderTest, NumbersKeepTheirKindAndExactValue)
{
    const NumberCase cases[] = {
        { "0e090", Kind::real, 0.0 },
        { "-0", Kind::integer, 0.0 },
        { "-2147483649", Kind::integer64, -2147483649.0 },
        { "4294967296", Kind::unsigned64, 4294967296.0 },
        { "18446744073709551616", Kind::real, 18446744073709551616.0 },
        { "0.1", Kind::real, 0.1 },
        { "1.7976931348623157e308", Kind::real, 1.7976931348623157e308 },
        { "1e-400", Kind::real, 0.0 },
        { "123.456789012345678", Kind::real, 123.456789012345678 },
    };
    for (const auto& c : cases) {
        const rapidjson::Document document = json::parse(QByteArray("[") + c.text + "]");
        const rapidjson::Value& number = document[0];
        switch (c.kind) {
        case Kind::integer:
            EXPECT_TRUE(number.IsInt()) << c.text;
            break;
        case Kind::unsigned64:
            EXPECT_TRUE(number.IsUint64() && !number.IsUint()) << c.text;
            break;
        case Kind::integer64:
            EXPECT_TRUE(number.IsInt64() && !number.IsInt()) << c.text;
            break;
        case Kind::real:
            EXPECT_TRUE(number.IsDouble()) << c.text;
            break;
        }
        EXPECT_EQ(number.GetDouble(), c.value) << c.text;
    }
}

TEST(JsonReaderTest, RefusesTooDeepOrTooBigWithAReason)
{
    const std::pair<QByteArray, const char*> cases[] = {
        { QByteArray(json::maxDepth + 1, '['), "nesting deeper than 32 levels" },
        { "[1e400]", "too big" },
        { "[1,", "" },
    };
    for (const auto& [text, reason] : cases) {
        try {
            json::parse(text);
            ADD_FAILURE() << text.toStdString() << " was accepted";
        } catch (const JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
    EXPECT_NO_THROW(json::parse(QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']')));
}

} // namespace

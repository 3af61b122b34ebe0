/*
 * Tests for json::parse, which turns bytes into a rapidjson::Document and throws JsonError with a
 * reason on refused input. One test pins the rapidjson number kind and exact double for edge
 * values. Another compares 20000 generated short decimals bit for bit against std::strtod. The
 * last checks the depth limit, overflow and truncated input.
 */
#include "models/JsonReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace pennoxa;

namespace {

// Each kind names the rapidjson type predicate the number must satisfy, checked in the switch
// below.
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
    // 4294967296 is 2^32, one past the 32-bit unsigned range, so it is Uint64 but not Uint;
    // -2147483649 is one below the 32-bit signed range; 2^64 fits no integer type and becomes a
    // double; 1e-400 underflows to 0, and "-0" stays an integer.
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
        { "-2147483648", Kind::integer, -2147483648.0 },
        { "999999999999999", Kind::unsigned64, 999999999999999.0 },
        { "9999999999999999", Kind::unsigned64, 9999999999999999.0 },
        { "1234567890.12345", Kind::real, 1234567890.12345 },
        { "1234567890.123456", Kind::real, 1234567890.123456 },
        { "0.000000000000001", Kind::real, 0.000000000000001 },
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

// Short decimals take a quicker way than the C library; they must still read back bit for bit.
TEST(JsonReaderTest, ShortDecimalsReadAsTheCLibraryReadsThem)
{
    // A fixed seed and a linear congruential step produce the same 20000 texts on every run.
    std::uint32_t seed = 15;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    // -0.0 is listed because it differs from 0.0 only in its sign bit.
    QByteArray list = "[-0.0,-0.5";
    std::vector<std::string> texts { "-0.0", "-0.5" };
    for (int i = 0; i < 20000; ++i) {
        // Each text has 1 to 16 digits, 0 to all of them after the point: digits 3 with fraction 1
        // puts the point before the third digit, as in 12.5, and fraction equal to digits makes
        // the text start with 0.
        const int digits = 1 + static_cast<int>(next() % 16);
        const int fraction = static_cast<int>(next() % (digits + 1));
        std::string text = next() % 4 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) {
            if (d == digits - fraction) {
                text += d == 0 ? "0." : ".";
            }
            // No leading zero, as JSON has none.
            text += static_cast<char>('0' + (d == 0 && digits - fraction > 0 ? 1 + next() % 9 : next() % 10));
        }
        // With no fraction digits a ".0" is added so every text still reads as a double, which the
        // loop below asserts.
        if (fraction == 0) {
            text += ".0";
        }
        texts.push_back(text);
        list += "," + QByteArray::fromStdString(text);
    }
    const rapidjson::Document document = json::parse(list + "]");
    ASSERT_EQ(document.Size(), texts.size());
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        const double expected = std::strtod(texts[i].c_str(), nullptr);
        ASSERT_TRUE(document[i].IsDouble()) << texts[i];
        const double read = document[i].GetDouble();
        // memcmp compares the bits, so -0.0 read as 0.0 fails here where EXPECT_EQ on the two
        // doubles would pass.
        EXPECT_EQ(std::memcmp(&expected, &read, sizeof expected), 0) << texts[i] << " read as " << read;
    }
}

TEST(JsonReaderTest, RefusesTooDeepOrTooBigWithAReason)
{
    const std::pair<QByteArray, const char*> cases[] = {
        { QByteArray(json::maxDepth + 1, '['), "nesting deeper than 32 levels" },
        { "[1e400]", "too big" },
        { "[1,", "" },
    };
    // Each input must throw JsonError whose message contains the given reason; an input that
    // parses records a failure instead.
    for (const auto& [text, reason] : cases) {
        try {
            json::parse(text);
            ADD_FAILURE() << text.toStdString() << " was accepted";
        } catch (const JsonError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    }
    // Exactly maxDepth levels, properly closed, still parse, so the limit is maxDepth itself.
    EXPECT_NO_THROW(json::parse(QByteArray(json::maxDepth, '[') + QByteArray(json::maxDepth, ']')));
}

} // namespace

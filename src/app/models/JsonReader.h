#pragma once

// Reading JSON that comes from outside: files, sockets, stored texts. Every reader goes through
// parseEvents (events) or json::parse (a document), so all share one bound on nesting.

#include "models/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

namespace pennoxa::json {

// Our formats nest at most four levels (content file: object, list, stroke, point). Anything far
// deeper is hostile, and refusing it keeps every reader, and every later walk over what it built,
// well inside the stack.
inline constexpr int maxDepth = 32;

// Passes parser events on to another handler, stops the parse once nesting passes maxDepth, and
// turns number texts into numbers itself: RapidJSON 1.1.0's exact conversion misbehaves on texts
// such as "0e090" (undefined behaviour), while the C library's conversion is exact and sound.
template <typename Handler> class BoundedEvents {
public:
    using Ch = char;

    explicit BoundedEvents(Handler& inner)
        : inner_(inner)
    {
    }

    // Why the parse was stopped here; empty when the inner handler stopped it.
    const std::string& error() const { return error_; }

    bool Null() { return inner_.Null(); }
    bool Bool(bool b) { return inner_.Bool(b); }
    bool Int(int i) { return inner_.Int(i); }
    bool Uint(unsigned i) { return inner_.Uint(i); }
    bool Int64(int64_t i) { return inner_.Int64(i); }
    bool Uint64(uint64_t i) { return inner_.Uint64(i); }
    bool Double(double d) { return inner_.Double(d); }
    bool RawNumber(const Ch* text, rapidjson::SizeType size, bool)
    {
        if (const auto plain = plainNumber(text, size)) {
            return plain->integer ? integer(plain->negative, plain->digits) : inner_.Double(plain->value);
        }
        const std::string number(text, size);
        if (number.find_first_of(".eE") == std::string::npos) {
            // Integers keep the kinds RapidJSON gives them; one beyond 64 bits becomes a double.
            errno = 0;
            char* end = nullptr;
            if (number.front() == '-') {
                const long long value = std::strtoll(number.c_str(), &end, 10);
                if (errno == 0 && *end == '\0') {
                    return value >= std::numeric_limits<int>::min() ? inner_.Int(int(value))
                                                                    : inner_.Int64(value);
                }
            } else {
                const unsigned long long value = std::strtoull(number.c_str(), &end, 10);
                if (errno == 0 && *end == '\0') {
                    return value <= std::numeric_limits<unsigned>::max() ? inner_.Uint(unsigned(value))
                                                                         : inner_.Uint64(value);
                }
            }
        }
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
        errno = 0;
        char* end = nullptr;
        const double value = strtod_l(number.c_str(), &end, cLocale);
        if (*end != '\0' || (errno == ERANGE && std::isinf(value))) {
            error_ = "number too big";
            return false;
        }
        return inner_.Double(value);
    }
    bool String(const Ch* text, rapidjson::SizeType size, bool copy)
    {
        return inner_.String(text, size, copy);
    }
    bool Key(const Ch* text, rapidjson::SizeType size, bool copy) { return inner_.Key(text, size, copy); }
    bool StartObject() { return enter() && inner_.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --depth_;
        return inner_.EndObject(count);
    }
    bool StartArray() { return enter() && inner_.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --depth_;
        return inner_.EndArray(count);
    }

private:
    struct PlainNumber {
        bool negative;
        bool integer;
        uint64_t digits;
        double value;
    };

    // The common short forms ("-12", "305.25") converted without the C library. With at most 15
    // significant digits the digits and the power of ten are both exact doubles, and one
    // division of exact doubles rounds correctly, so the result is what strtod gives. Anything
    // else (an exponent, more digits) is left to the exact conversion.
    static std::optional<PlainNumber> plainNumber(const Ch* text, size_t size)
    {
        static constexpr double powersOfTen[]
            = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15 };
        const bool negative = size > 0 && text[0] == '-';
        uint64_t digits = 0;
        int count = 0;
        int fraction = -1;
        for (size_t i = negative ? 1 : 0; i < size; ++i) {
            const char c = text[i];
            if (c == '.' && fraction < 0) {
                fraction = 0;
                continue;
            }
            if (c < '0' || c > '9' || ++count > 15) {
                return std::nullopt;
            }
            digits = digits * 10 + static_cast<uint64_t>(c - '0');
            fraction += fraction >= 0 ? 1 : 0;
        }
        if (count == 0) {
            return std::nullopt;
        }
        if (fraction < 0) {
            return PlainNumber { negative, true, digits, 0.0 };
        }
        const double value = static_cast<double>(digits) / powersOfTen[fraction];
        return PlainNumber { negative, false, digits, negative ? -value : value };
    }

    // Integers keep the kinds RapidJSON gives them.
    bool integer(bool negative, uint64_t digits)
    {
        if (negative) {
            const auto value = -static_cast<int64_t>(digits);
            return value >= std::numeric_limits<int>::min() ? inner_.Int(int(value)) : inner_.Int64(value);
        }
        return digits <= std::numeric_limits<unsigned>::max() ? inner_.Uint(unsigned(digits))
                                                              : inner_.Uint64(digits);
    }

    bool enter()
    {
        if (++depth_ > maxDepth) {
            error_ = "nesting deeper than " + std::to_string(maxDepth) + " levels";
            return false;
        }
        return true;
    }

    Handler& inner_;
    int depth_ = 0;
    std::string error_;
};

// The one way outside JSON is read: the events of text go to handler, iteratively (no recursion
// per level), with every number converted exactly, so every double written reads back bit for bit,
// and never deeper than maxDepth. Empty when the parse completed; otherwise the reason, unless the handler
// itself stopped the parse (then it holds its own reason).
template <typename Handler> std::string parseEvents(const char* text, size_t size, Handler& handler)
{
    BoundedEvents<Handler> limited(handler);
    rapidjson::MemoryStream memory(text, size);
    // Skips a byte-order mark, which some editors put in front of the text.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result
        = reader.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(
            stream, limited);
    if (!limited.error().empty()) {
        return limited.error() + " at offset " + std::to_string(result.Offset());
    }
    if (result.IsError() && result.Code() != rapidjson::kParseErrorTermination) {
        return std::string(rapidjson::GetParseError_En(result.Code())) + " at offset "
            + std::to_string(result.Offset());
    }
    return {};
}

// Parses a whole document through parseEvents; raises JsonError with the reason on failure.
rapidjson::Document parse(const char* text, size_t size);

} // namespace pennoxa::json

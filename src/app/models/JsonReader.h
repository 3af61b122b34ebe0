#pragma once

// Reading JSON that comes from outside: files, sockets, stored texts. Every reader goes through
// parseEvents (events) or json::parse (a document), so all share one bound on nesting.

#include "models/Json.h"

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <string>

namespace pennoxa::json {

// Our formats nest at most four levels (content file: object, list, stroke, point). Anything far
// deeper is hostile, and refusing it keeps every reader, and every later walk over what it built,
// well inside the stack.
inline constexpr int maxDepth = 32;

// Passes parser events on to another handler and stops the parse once nesting passes maxDepth.
template <typename Handler> class DepthLimit {
public:
    using Ch = char;

    explicit DepthLimit(Handler& inner)
        : inner_(inner)
    {
    }

    bool tooDeep() const { return tooDeep_; }

    bool Null() { return inner_.Null(); }
    bool Bool(bool b) { return inner_.Bool(b); }
    bool Int(int i) { return inner_.Int(i); }
    bool Uint(unsigned i) { return inner_.Uint(i); }
    bool Int64(int64_t i) { return inner_.Int64(i); }
    bool Uint64(uint64_t i) { return inner_.Uint64(i); }
    bool Double(double d) { return inner_.Double(d); }
    bool RawNumber(const Ch* text, rapidjson::SizeType size, bool copy)
    {
        return inner_.RawNumber(text, size, copy);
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
    bool enter()
    {
        tooDeep_ = ++depth_ > maxDepth;
        return !tooDeep_;
    }

    Handler& inner_;
    int depth_ = 0;
    bool tooDeep_ = false;
};

// The one way outside JSON is read: the events of text go to handler, iteratively (no recursion
// per level), with full precision so every double written reads back bit for bit, and never
// deeper than maxDepth. Empty when the parse completed; otherwise the reason, unless the handler
// itself stopped the parse (then it holds its own reason).
template <typename Handler> std::string parseEvents(const char* text, size_t size, Handler& handler)
{
    DepthLimit<Handler> limited(handler);
    rapidjson::MemoryStream memory(text, size);
    // Skips a byte-order mark, which some editors put in front of the text.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> stream(memory);
    rapidjson::Reader reader;
    const rapidjson::ParseResult result
        = reader.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(stream, limited);
    if (limited.tooDeep()) {
        return "nesting deeper than " + std::to_string(maxDepth) + " levels at offset "
            + std::to_string(result.Offset());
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

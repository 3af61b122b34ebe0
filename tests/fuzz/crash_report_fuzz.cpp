// A file in the crash-report folder, which any program of the user's may have written.
#include "FuzzSupport.h"
#include "services/CrashReport.h"

#include <rapidjson/document.h>

using namespace pennoxa;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto report = CrashReport::parse(QByteArrayView(data, qsizetype(size)));
    if (!report) {
        return 0;
    }
    // Whatever the file held, the event sent is well-formed JSON of the length announced.
    const QByteArray envelope = report->toEnvelope(
        QStringLiteral("0123456789abcdef0123456789abcdef"), QStringLiteral("2026-01-01T00:00:00Z"));
    const QList<QByteArray> lines = envelope.split('\n');
    fuzz::require(lines.size() == 4, "an envelope has a header, an item header and one event");
    rapidjson::Document event;
    event.Parse(lines[2].constData(), size_t(lines[2].size()));
    fuzz::require(!event.HasParseError() && event.IsObject(), "the event is a JSON object");
    fuzz::require(lines[1].contains("\"length\":" + QByteArray::number(lines[2].size()) + "}"),
        "the item header announces the event's length");
    return 0;
}

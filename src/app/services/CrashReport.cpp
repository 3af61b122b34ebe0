/*
 * Reads a crash report text line by line into a few fields, and turns those fields into a Sentry
 * envelope. parse caps the input size and matches lines by prefix until "backtrace:"; every line
 * after it is a frame. Each value passes through field, which caps and trims it, and frames also
 * lose their folders. A report is dropped unless its signal is on the known list. toEnvelope
 * writes the event JSON and the envelope header separately, then joins them with an item header
 * that gives the event's byte length.
 */
#include "services/CrashReport.h"

#include "models/Json.h"

#include <QRegularExpression>

namespace pennoxa {

namespace {

// Only these five names are accepted; any other signal, or none at all, makes parse return
// nothing.
const QStringList knownSignals { QStringLiteral("SIGSEGV"), QStringLiteral("SIGABRT"),
    QStringLiteral("SIGBUS"), QStringLiteral("SIGFPE"), QStringLiteral("SIGILL") };

QString field(QByteArrayView line)
{
    // The cap is in bytes and is applied before decoding, and surrounding blanks are trimmed.
    return QString::fromUtf8(line.first(std::min(line.size(), CrashReport::maxFieldLength))).trimmed();
}

// A library's folder may hold the user's name; the file name is enough to read the frame.
QString withoutFolders(const QString& frame)
{
    const qsizetype open = frame.indexOf(QLatin1Char('('));
    // The slash is searched for only before '(', so slashes inside a symbol stay. For example,
    // "/home/x/libfoo.so(f+0x1) [0x7f]" becomes "libfoo.so(f+0x1) [0x7f]".
    const qsizetype slash = frame.lastIndexOf(QLatin1Char('/'), open < 0 ? -1 : open);
    return slash < 0 ? frame : frame.mid(slash + 1);
}

struct FrameParts {
    QString package;
    QString function;
    QString address;
};

// "libfoo.so(symbol+0x12) [0x7f00]" or "pennoxa(+0x1234) [0x55aa]".
FrameParts partsOf(const QString& frame)
{
    // Group 1 is the text before '(' or '['; group 2 is the symbol up to '+'; group 3 is the hex
    // address in brackets. For example, "pennoxa(+0x1234) [0x55aa]" gives "pennoxa", an empty
    // function and "0x55aa".
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([^(\[]*)(?:\(([^+)]*)(?:\+[^)]*)?\))?\s*(?:\[(0x[0-9a-fA-F]+)\])?)"));
    const auto match = pattern.match(frame);
    return { match.captured(1).trimmed(), match.captured(2), match.captured(3) };
}

} // namespace

std::optional<CrashReport> CrashReport::parse(QByteArrayView text)
{
    text = text.first(std::min(text.size(), maxFileSize));
    CrashReport report;
    bool inBacktrace = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) {
            end = text.size();
        }
        const QByteArrayView line = text.sliced(start, end - start);
        // A last line with no line feed still counts, because end falls back to the text size.
        start = end + 1;
        if (inBacktrace) {
            const QString frame = field(line);
            // Blank lines in the backtrace are skipped, and frames beyond 128 are dropped.
            if (!frame.isEmpty() && report.frames.size() < maxFrames) {
                report.frames.append(withoutFolders(frame));
            }
        } else if (line.startsWith("signal:")) {
            // 7 is the length of "signal:". A repeated header line before the backtrace overwrites
            // the earlier value.
            report.signal = field(line.sliced(7));
        } else if (line.startsWith("version:")) {
            report.version = field(line.sliced(8));
        } else if (line.startsWith("time:")) {
            report.time = field(line.sliced(5));
        } else if (line == "backtrace:") {
            inBacktrace = true;
        }
    }
    if (!knownSignals.contains(report.signal)) {
        return std::nullopt;
    }
    return report;
}

QByteArray CrashReport::toEnvelope(const QString& eventId, const QString& sentAt) const
{
    rapidjson::StringBuffer event;
    JsonWriter writer(event);
    writer.StartObject();
    writer.Key("event_id");
    json::writeString(writer, eventId);
    // The timestamp is left out when the report has no time.
    if (!time.isEmpty()) {
        writer.Key("timestamp");
        json::writeString(writer, time);
    }
    writer.Key("platform");
    writer.String("native");
    writer.Key("level");
    writer.String("fatal");
    writer.Key("release");
    json::writeString(writer, QStringLiteral("pennoxa@") + version);
    writer.Key("exception");
    writer.StartObject();
    writer.Key("values");
    writer.StartArray();
    writer.StartObject();
    writer.Key("type");
    json::writeString(writer, signal);
    writer.Key("value");
    json::writeString(writer, QStringLiteral("Pennoxa received %1").arg(signal));
    writer.Key("mechanism");
    writer.StartObject();
    writer.Key("type");
    writer.String("signalhandler");
    writer.Key("handled");
    writer.Bool(false);
    writer.EndObject();
    writer.Key("stacktrace");
    writer.StartObject();
    writer.Key("frames");
    writer.StartArray();
    // The format lists the outermost call first.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it) {
        const FrameParts parts = partsOf(*it);
        writer.StartObject();
        writer.Key("package");
        json::writeString(writer, parts.package);
        // Parts that did not match, such as the function in "+0x1234", are left out of the frame.
        if (!parts.function.isEmpty()) {
            writer.Key("function");
            json::writeString(writer, parts.function);
        }
        if (!parts.address.isEmpty()) {
            writer.Key("instruction_addr");
            json::writeString(writer, parts.address);
        }
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();
    writer.EndArray();
    writer.EndObject();
    writer.EndObject();

    rapidjson::StringBuffer header;
    JsonWriter headerWriter(header);
    headerWriter.StartObject();
    headerWriter.Key("event_id");
    json::writeString(headerWriter, eventId);
    headerWriter.Key("sent_at");
    json::writeString(headerWriter, sentAt);
    headerWriter.EndObject();

    QByteArray envelope = json::toByteArray(header);
    // The item header gives the event's byte size and must come before it. The envelope is three
    // lines: header, item header and event.
    envelope += "\n{\"type\":\"event\",\"length\":" + QByteArray::number(qsizetype(event.GetSize())) + "}\n";
    envelope += json::toByteArray(event);
    envelope += '\n';
    return envelope;
}

} // namespace pennoxa

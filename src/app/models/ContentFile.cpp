/*
 * Saves and loads the drawing content as one JSON file without holding its whole text in memory.
 * write emits a fixed object layout through ChunkedOutput, and writeList serialises each list
 * element into a small reused buffer. decode turns the text into parser events for ContentReader,
 * which tracks nesting and skips unknown or repeated keys. It builds each element of the three
 * lists in a pooled document and converts it at once. read maps or reads the file under a size
 * cap. accept moves an unreadable file aside, and save refuses to overwrite one it could not move.
 */
#include "models/ContentFile.h"

#include "models/JsonReader.h"
#include "platform/Log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pennoxa {

namespace {

const QString saveFailed = QStringLiteral("Error saving drawing content: ");
const QString loadFailed = QStringLiteral("Error loading drawing content: ");

// Collects text and hands it to the device in large pieces.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice& device)
        : device_(device)
    {
        // The reserve leaves room for a full chunk plus a quarter, so the append that crosses the
        // threshold usually fits without reallocating.
        chunk_.reserve(chunkSize + chunkSize / 4);
    }

    void append(const char* text, size_t size)
    {
        chunk_.append(text, size);
        // The device is written as soon as the text reaches 1 MiB (1048576 bytes). Every write but
        // the last flush is therefore at least that large.
        if (chunk_.size() >= chunkSize) {
            flush();
        }
    }
    void append(std::string_view text) { append(text.data(), text.size()); }

    void flush()
    {
        const auto size = static_cast<qint64>(chunk_.size());
        // A short write counts as a failure. The exception carries the device's error text, and
        // save catches it.
        if (size > 0 && device_.write(chunk_.data(), size) != size) {
            throw std::runtime_error(device_.errorString().toStdString());
        }
        // The buffer is cleared only after a successful write.
        chunk_.clear();
    }

private:
    static constexpr size_t chunkSize = 1 << 20;
    QIODevice& device_;
    std::string chunk_;
};

// Writes each element on its own into a small reused buffer, so a large drawing never needs
// its whole text in memory.
template <typename List, typename Write> void writeList(ChunkedOutput& out, const List& list, Write write)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    // Commas go only between elements, so an empty list adds nothing and its brackets stay "[]".
    bool first = true;
    for (const auto& element : list) {
        if (!first) {
            out.append(",");
        }
        first = false;
        // A rapidjson Writer is complete after one root value, so it is reset onto the cleared
        // buffer before each element.
        buffer.Clear();
        writer.Reset(buffer);
        write(element, writer);
        out.append(buffer.GetString(), buffer.GetSize());
    }
}

enum class ContentList { none, strokes, textElements, blurRegions };

// Reads the content file as a stream of parser events. Each element of the three lists is
// gathered into a small document of its own and converted at once, so the memory used is that
// of one element however large the file is.
class ContentReader {
public:
    using Ch = char;

    // The allocator starts inside the 64 KiB pool. A larger element makes it take extra chunks,
    // which Clear() in finishElement gives back.
    explicit ContentReader(qint64 nowMs)
        : nowMs_(nowMs)
        , pool_(64 * 1024)
        , allocator_(pool_.data(), pool_.size())
        , element_(&allocator_)
    {
    }

    DrawingContent content;
    std::string error;

    // Inside an element, every event is forwarded to the element document. Outside one, scalars
    // matter only as top-level values.
    bool Null() { return inElement() ? element_.Null() : scalar(Scalar::null); }
    bool Bool(bool b)
    {
        // Only the literal true counts as true, so a whiteboardMode of 1 or "true" reads as false.
        return inElement() ? element_.Bool(b) : scalar(b ? Scalar::trueValue : Scalar::other);
    }
    bool Int(int i) { return inElement() ? element_.Int(i) : scalar(Scalar::other); }
    bool Uint(unsigned i) { return inElement() ? element_.Uint(i) : scalar(Scalar::other); }
    bool Int64(int64_t i) { return inElement() ? element_.Int64(i) : scalar(Scalar::other); }
    bool Uint64(uint64_t i) { return inElement() ? element_.Uint64(i) : scalar(Scalar::other); }
    bool Double(double d) { return inElement() ? element_.Double(d) : scalar(Scalar::other); }
    bool RawNumber(const Ch* text, rapidjson::SizeType size, bool copy)
    {
        return inElement() ? element_.RawNumber(text, size, copy) : scalar(Scalar::other);
    }
    bool String(const Ch* text, rapidjson::SizeType size, bool copy)
    {
        return inElement() ? element_.String(text, size, copy) : scalar(Scalar::other);
    }

    bool Key(const Ch* text, rapidjson::SizeType size, bool copy)
    {
        if (inElement()) {
            return element_.Key(text, size, copy);
        }
        // The key is kept only directly in the root object and outside skipped values, so keys
        // nested in ignored values never overwrite it.
        if (skipDepth_ == 0 && depth_ == 1) {
            key_.assign(text, size);
        }
        return true;
    }

    bool StartObject()
    {
        if (inElement()) {
            ++elementDepth_;
            return element_.StartObject();
        }
        return open(true);
    }

    bool EndObject(rapidjson::SizeType memberCount)
    {
        if (!inElement()) {
            return close();
        }
        element_.EndObject(memberCount);
        // The element is finished when its outermost object closes. For {"points":[{}]}, depth
        // goes 1, 2, 3, then back through 2 and 1 to 0, and only that last EndObject calls
        // finishElement.
        return --elementDepth_ > 0 || finishElement();
    }

    bool StartArray()
    {
        if (inElement()) {
            ++elementDepth_;
            return element_.StartArray();
        }
        return open(false);
    }

    bool EndArray(rapidjson::SizeType elementCount)
    {
        if (!inElement()) {
            return close();
        }
        // open rejects an array as an element's outermost container, so closing an array never
        // finishes an element.
        --elementDepth_;
        return element_.EndArray(elementCount);
    }

private:
    enum class Scalar { null, trueValue, other };

    bool inElement() const { return elementDepth_ > 0; }

    bool fail(std::string message)
    {
        error = std::move(message);
        return false;
    }

    // The list a top-level key names, the first time it is seen; later copies are ignored.
    ContentList listForKey()
    {
        // Marking the key as seen makes the first occurrence win. A second "strokes" key returns
        // none and its value is skipped whole.
        const std::pair<const char*, ContentList> lists[] = {
            { "strokes", ContentList::strokes },
            { "textElements", ContentList::textElements },
            { "blurRegions", ContentList::blurRegions },
        };
        for (const auto& [name, list] : lists) {
            if (key_ == name && !seen_.contains(key_)) {
                seen_.insert(key_);
                return list;
            }
        }
        return ContentList::none;
    }

    static const char* elementName(ContentList list)
    {
        switch (list) {
        case ContentList::strokes:
            return "stroke";
        case ContentList::textElements:
            return "text element";
        default:
            return "privacy rectangle";
        }
    }

    bool open(bool isObject)
    {
        // Inside a skipped value, only the nesting is counted so its closing bracket can be
        // matched.
        if (skipDepth_ > 0) {
            ++skipDepth_;
            return true;
        }
        // depth_ is 0 before the root, 1 inside the root object, and 2 inside one of the three
        // list arrays.
        switch (depth_) {
        case 0:
            if (!isObject) {
                return fail("the content is not a JSON object");
            }
            depth_ = 1;
            return true;
        case 1:
            list_ = listForKey();
            if (list_ == ContentList::none) {
                // An unknown or repeated key has its whole container value skipped; skipDepth_ 1
                // stands for that container.
                skipDepth_ = 1;
                return true;
            }
            if (isObject) {
                return fail("\"" + key_ + "\" is not an array");
            }
            depth_ = 2;
            return true;
        default:
            if (!isObject) {
                return fail(std::string(elementName(list_)) + " is not a JSON object");
            }
            elementDepth_ = 1;
            return element_.StartObject();
        }
    }

    bool close()
    {
        // Skipped containers close first. Otherwise closing a list array drops from 2 to 1, and
        // closing the root drops to 0.
        if (skipDepth_ > 0) {
            --skipDepth_;
        } else {
            --depth_;
        }
        return true;
    }

    bool scalar(Scalar value)
    {
        if (skipDepth_ > 0) {
            return true;
        }
        switch (depth_) {
        case 0:
            return fail("the content is not a JSON object");
        case 1:
            // A null list is accepted as empty. listForKey has already marked the key seen, so a
            // later array under the same key is ignored.
            if (listForKey() != ContentList::none && value != Scalar::null) {
                return fail("\"" + key_ + "\" is not an array");
            }
            // Only the first whiteboardMode scalar counts. An object or array under that key is
            // skipped and leaves the default of false.
            if (key_ == "whiteboardMode" && !seen_.contains(key_)) {
                seen_.insert(key_);
                content.whiteboardMode = value == Scalar::trueValue;
            }
            return true;
        default:
            return fail(std::string(elementName(list_)) + " is not a JSON object");
        }
    }

    bool finishElement()
    {
        // The element's events went to the document already; this moves the finished value to
        // its root.
        auto alreadyGenerated = [](rapidjson::Document&) { return true; };
        // Populate moves the single value on the document's stack into its root and empties the
        // stack for the next element.
        element_.Populate(alreadyGenerated);
        try {
            switch (list_) {
            case ContentList::strokes:
                // Conversion failures arrive as JsonError and become the handler error. Returning
                // false stops the parse at this element.
                content.strokes.append(std::make_shared<const Stroke>(Stroke::fromJson(element_)));
                break;
            case ContentList::textElements:
                content.textElements.append(TextElement::fromJson(element_, nowMs_));
                break;
            case ContentList::blurRegions:
                content.blurRegions.append(BlurRegion::fromJson(element_));
                break;
            case ContentList::none:
                break;
            }
        } catch (const JsonError& failure) {
            return fail(failure.what());
        }
        // The value is dropped before its memory is released. Clear() keeps the user pool, so the
        // next element starts in the same 64 KiB.
        element_.SetNull();
        allocator_.Clear();
        return true;
    }

    qint64 nowMs_;
    int depth_ = 0; // containers open outside any element
    int skipDepth_ = 0; // containers open inside a value that is ignored
    int elementDepth_ = 0; // containers open inside the element being read
    std::string key_;
    std::set<std::string> seen_;
    ContentList list_ = ContentList::none;
    // pool_, allocator_ and element_ must stay in this declaration order, since each is built from
    // the one before it.
    std::vector<char> pool_;
    rapidjson::MemoryPoolAllocator<> allocator_;
    rapidjson::Document element_;
};

} // namespace

QString ContentFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/drawing_content.json");
}

void ContentFile::write(const DrawingContent& content, QIODevice& device)
{
    ChunkedOutput out(device);
    // The keys are always written in this order, with whiteboardMode as the last literal.
    out.append("{\"strokes\":[");
    writeList(
        out, content.strokes, [](const StrokePtr& stroke, JsonWriter& writer) { stroke->toJson(writer); });
    out.append("],\"textElements\":[");
    writeList(
        out, content.textElements, [](const TextElement& text, JsonWriter& writer) { text.toJson(writer); });
    out.append("],\"blurRegions\":[");
    writeList(out, content.blurRegions,
        [](const BlurRegion& region, JsonWriter& writer) { region.toJson(writer); });
    out.append(content.whiteboardMode ? "],\"whiteboardMode\":true}" : "],\"whiteboardMode\":false}");
    out.flush();
}

QByteArray ContentFile::encode(const DrawingContent& content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    write(content, buffer);
    return bytes;
}

DrawingContent ContentFile::decode(const char* text, size_t size, qint64 nowMs)
{
    ContentReader handler(nowMs);
    const std::string parseError = json::parseEvents(text, size, handler);
    // The handler's own message is checked first, so it is preferred over the parser's error when
    // both are set.
    if (!handler.error.empty()) {
        throw JsonError(handler.error);
    }
    if (!parseError.empty()) {
        throw JsonError(parseError);
    }
    return std::move(handler.content);
}

DrawingContent ContentFile::decode(const QByteArray& text, qint64 nowMs)
{
    return decode(text.constData(), static_cast<size_t>(text.size()), nowMs);
}

void ContentFile::save(const DrawingContent& content)
{
    const QString filePath = path();
    // An earlier load left an unreadable file in place. A second attempt to move it aside must
    // succeed, or nothing is saved at all.
    if (unreadableFileInPlace_) {
        const KeptAside kept = keepAside(filePath);
        if (!kept.name) {
            logFailure(saveFailed,
                QStringLiteral("%1 could not be read earlier and is kept as it is (%2)")
                    .arg(filePath, kept.error));
            return;
        }
        unreadableFileInPlace_ = false;
    }
    const QString folder = QFileInfo(filePath).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        logFailure(saveFailed, QStringLiteral("cannot create the folder %1").arg(folder));
        return;
    }
    // The new text goes to a temporary file that replaces the old one only when complete.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        logFailure(saveFailed, file.errorString());
        return;
    }
    try {
        write(content, file);
    } catch (const std::exception& error) {
        logFailure(saveFailed, QString::fromUtf8(error.what()));
        // Cancelling discards the temporary file, so the previous content stays.
        file.cancelWriting();
        return;
    }
    if (!file.commit()) {
        logFailure(saveFailed, file.errorString());
    }
}

ContentFile::Reading ContentFile::read(const QString& filePath, qint64 nowMs)
{
    Reading reading;
    // With no file, the reading carries neither content nor error, and accept returns nothing
    // without logging.
    if (!QFileInfo::exists(filePath)) {
        return reading;
    }
    reading.exists = true;
    // maxFileSize is 512 MiB, which is 536870912 bytes.
    const std::string tooLarge = "the file is larger than " + std::to_string(maxFileSize) + " bytes";
    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw JsonError(file.errorString().toStdString());
        }
        if (file.size() > maxFileSize) {
            throw JsonError(tooLarge);
        }
        // Mapped rather than read, so a large file is not copied once more.
        if (const uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
            reading.content
                = decode(reinterpret_cast<const char*>(mapped), static_cast<size_t>(file.size()), nowMs);
            return reading;
        }
        // Not a plain file (a pipe, a device): read no more than a plain file may hold.
        const QByteArray text = file.read(maxFileSize + 1);
        if (text.size() > maxFileSize) {
            throw JsonError(tooLarge);
        }
        reading.content = decode(text, nowMs);
    } catch (const std::exception& failure) {
        reading.error = QString::fromUtf8(failure.what());
    }
    return reading;
}

std::optional<DrawingContent> ContentFile::load(qint64 nowMs)
{
    return accept(read(path(), nowMs));
}

std::optional<DrawingContent> ContentFile::accept(Reading reading)
{
    // Content is returned when there is some; nothing is returned, without a log, when no file
    // existed.
    if (!reading.exists || reading.content) {
        return std::move(reading.content);
    }
    QString error = reading.error;
    // The file moved aside is always the one at path(), whatever path the reading came from.
    const KeptAside kept = keepAside(path());
    if (kept.name) {
        error += QStringLiteral(" (the file is kept as %1)").arg(*kept.name);
    } else {
        // The flag stops save from replacing the file until a later save moves it aside.
        unreadableFileInPlace_ = true;
        error += QStringLiteral(" (the file could not be moved aside: %1)").arg(kept.error);
    }
    logFailure(loadFailed, error);
    return std::nullopt;
}

ContentFile::KeptAside ContentFile::keepAside(const QString& filePath)
{
    if (!QFileInfo::exists(filePath)) {
        // With nothing to move, the name is an empty but present string. save then counts this as
        // success and clears its flag.
        return { QString(), {} };
    }
    // The first free name is taken: drawing_content.json.bak, then .bak.1, .bak.2 and so on.
    QString target = filePath + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(target); ++n) {
        target = filePath + QStringLiteral(".bak.%1").arg(n);
    }
    QFile file(filePath);
    if (!file.rename(target)) {
        return { std::nullopt, file.errorString() };
    }
    // Only the file name is returned, for the log message.
    return { QFileInfo(target).fileName(), {} };
}

} // namespace pennoxa

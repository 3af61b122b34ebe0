#include "models/ContentFile.h"

#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace pennoxa {

namespace {

const QString saveFailed = QStringLiteral("Error saving drawing content: ");
const QString loadFailed = QStringLiteral("Error loading drawing content: ");

// Absent or null count as an empty list.
const rapidjson::Value* optionalArray(const rapidjson::Value& object, const char* key)
{
    if (!json::hasValue(object, key)) {
        return nullptr;
    }
    const auto& value = object[key];
    if (!value.IsArray()) {
        throw JsonError(std::string("\"") + key + "\" is not an array");
    }
    return &value;
}

} // namespace

QString ContentFile::path()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/drawing_content.json");
}

QByteArray ContentFile::encode(const DrawingContent& content)
{
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("strokes");
    writer.StartArray();
    for (const auto& stroke : content.strokes) {
        stroke->toJson(writer);
    }
    writer.EndArray();
    writer.Key("textElements");
    writer.StartArray();
    for (const auto& text : content.textElements) {
        text.toJson(writer);
    }
    writer.EndArray();
    writer.Key("blurRegions");
    writer.StartArray();
    for (const auto& region : content.blurRegions) {
        region.toJson(writer);
    }
    writer.EndArray();
    writer.Key("whiteboardMode");
    writer.Bool(content.whiteboardMode);
    writer.EndObject();
    if (!writer.IsComplete()) {
        throw JsonError("a value could not be written as JSON");
    }
    return json::toByteArray(buffer);
}

DrawingContent ContentFile::decode(const QByteArray& text, qint64 nowMs)
{
    const rapidjson::Document document = json::parse(text);
    json::requireObject(document, "the content");
    DrawingContent content;
    if (const auto* strokes = optionalArray(document, "strokes")) {
        content.strokes.reserve(static_cast<qsizetype>(strokes->Size()));
        for (const auto& value : strokes->GetArray()) {
            content.strokes.append(std::make_shared<const Stroke>(Stroke::fromJson(value)));
        }
    }
    if (const auto* texts = optionalArray(document, "textElements")) {
        for (const auto& value : texts->GetArray()) {
            content.textElements.append(TextElement::fromJson(value, nowMs));
        }
    }
    if (const auto* regions = optionalArray(document, "blurRegions")) {
        for (const auto& value : regions->GetArray()) {
            content.blurRegions.append(BlurRegion::fromJson(value));
        }
    }
    const auto whiteboard = document.FindMember("whiteboardMode");
    content.whiteboardMode = whiteboard != document.MemberEnd() && whiteboard->value.IsTrue();
    return content;
}

void ContentFile::save(const DrawingContent& content)
{
    const QString filePath = path();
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
    try {
        const QByteArray bytes = encode(content);
        const QString folder = QFileInfo(filePath).absolutePath();
        if (!QDir().mkpath(folder)) {
            logFailure(saveFailed, QStringLiteral("cannot create the folder %1").arg(folder));
            return;
        }
        QSaveFile file(filePath);
        if (!file.open(QIODevice::WriteOnly)) {
            logFailure(saveFailed, file.errorString());
            return;
        }
        if (file.write(bytes) != bytes.size()) {
            logFailure(saveFailed, file.errorString());
            file.cancelWriting();
            return;
        }
        if (!file.commit()) {
            logFailure(saveFailed, file.errorString());
        }
    } catch (const std::exception& error) {
        logFailure(saveFailed, QString::fromUtf8(error.what()));
    }
}

std::optional<DrawingContent> ContentFile::load(qint64 nowMs)
{
    const QString filePath = path();
    if (!QFileInfo::exists(filePath)) {
        return std::nullopt;
    }
    QString error;
    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly)) {
            throw JsonError(file.errorString().toStdString());
        }
        return decode(file.readAll(), nowMs);
    } catch (const std::exception& failure) {
        error = QString::fromUtf8(failure.what());
    }
    const KeptAside kept = keepAside(filePath);
    if (kept.name) {
        error += QStringLiteral(" (the file is kept as %1)").arg(*kept.name);
    } else {
        unreadableFileInPlace_ = true;
        error += QStringLiteral(" (the file could not be moved aside: %1)").arg(kept.error);
    }
    logFailure(loadFailed, error);
    return std::nullopt;
}

ContentFile::KeptAside ContentFile::keepAside(const QString& filePath)
{
    if (!QFileInfo::exists(filePath)) {
        return { QString(), {} };
    }
    QString target = filePath + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(target); ++n) {
        target = filePath + QStringLiteral(".bak.%1").arg(n);
    }
    QFile file(filePath);
    if (!file.rename(target)) {
        return { std::nullopt, file.errorString() };
    }
    return { QFileInfo(target).fileName(), {} };
}

} // namespace pennoxa

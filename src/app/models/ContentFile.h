#pragma once

#include "models/BlurRegion.h"
#include "models/Stroke.h"
#include "models/TextElement.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>

#include <optional>

namespace pennoxa {

// What the content file holds.
struct DrawingContent {
    QList<StrokePtr> strokes;
    QList<TextElement> textElements;
    QList<BlurRegion> blurRegions;
    bool whiteboardMode = false; // true only when the file says exactly true
};

// The file "drawing_content.json" in the application data folder. A save replaces the file
// atomically, so a crash or a full disk keeps the previous content. A file that cannot be read is
// moved aside before anything overwrites it, so the user's drawing is never lost unseen.
class ContentFile {
public:
    // A million points take about 70 MB; a file seven times that is no drawing a person made, and
    // reading it would cost as much memory again.
    static constexpr qint64 maxFileSize = qint64(512) << 20;

    static QString path();

    // Streams the JSON text to the device; raises std::runtime_error when the device fails.
    static void write(const DrawingContent& content, QIODevice& device);
    static QByteArray encode(const DrawingContent& content);
    // Raises JsonError for a malformed document or element.
    static DrawingContent decode(const char* text, size_t size, qint64 nowMs);
    static DrawingContent decode(const QByteArray& text, qint64 nowMs);

    // What reading the file found; made on any thread, as it changes nothing.
    struct Reading {
        bool exists = false;
        std::optional<DrawingContent> content;
        QString error;
    };
    static Reading read(const QString& filePath, qint64 nowMs);

    // Both log their failures and never raise.
    void save(const DrawingContent& content);
    // Nothing when there is no file or it failed to load.
    std::optional<DrawingContent> load(qint64 nowMs);
    // The second half of load, for a reading made elsewhere: an unreadable file is moved aside.
    std::optional<DrawingContent> accept(Reading reading);

private:
    // The name the unreadable file now has, or an error text.
    struct KeptAside {
        std::optional<QString> name;
        QString error;
    };
    static KeptAside keepAside(const QString& filePath);

    // A file failed to load and could not be moved aside: saving must not replace it.
    bool unreadableFileInPlace_ = false;
};

} // namespace pennoxa

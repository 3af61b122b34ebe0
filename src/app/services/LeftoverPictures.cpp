#include "services/LeftoverPictures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

namespace pennoxa {

bool isLeftoverPictureName(const QString& fileName)
{
    // The temporary file of a write that never committed carries six more characters.
    static const QRegularExpression ours(
        QStringLiteral("^pennoxa_(temp_|temp_bg_|overlay_)[0-9]+\\.png(\\.[A-Za-z0-9]{6})?$"));
    return ours.match(fileName).hasMatch();
}

QStringList sweepLeftoverPictures(const QString& folder, qint64 nowMs)
{
    QStringList removed;
    const QDir dir(folder);
    const QStringList names = dir.entryList({ QStringLiteral("pennoxa_*") },
        QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (!isLeftoverPictureName(name)) {
            continue;
        }
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        struct stat info { };
        // lstat: a link is judged as itself, never by what it points to.
        if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            continue;
        }
        const qint64 writtenMs
            = static_cast<qint64>(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
        if (nowMs - writtenMs < leftoverPictureMinimumAgeMs) {
            continue;
        }
        if (::unlink(path.constData()) == 0) {
            removed.append(name);
        }
    }
    return removed;
}

} // namespace pennoxa

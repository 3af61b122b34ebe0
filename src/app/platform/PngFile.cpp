#include "platform/PngFile.h"

#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace pennoxa {

void writeTemporaryPng(const QString& path, const QImage& image)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(file.errorString().toStdString());
    }
    // A picture of the screen in a shared folder: nobody else may read it, not even for a moment.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        throw std::runtime_error(file.errorString().toStdString());
    }
    QImageWriter writer(&file, "png");
    writer.setCompression(1);
    if (!writer.write(image)) {
        throw std::runtime_error(writer.errorString().toStdString());
    }
    if (!file.commit()) {
        throw std::runtime_error(file.errorString().toStdString());
    }
}

} // namespace pennoxa

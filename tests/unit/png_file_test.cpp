#include "platform/PngFile.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Temporary pictures of the screen lie in the shared temporary folder while they are used.
TEST(TemporaryPng, OnlyItsOwnerCanReadIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pennoxa_overlay_1.png"));
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const mode_t previous = umask(022);
    pennoxa::writeTemporaryPng(path, image);
    umask(previous);

    struct stat info { };
    ASSERT_EQ(stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(QImage(path, "PNG").convertToFormat(QImage::Format_RGB32), image);
}

} // namespace

#pragma once

#include <QImage>
#include <QString>

namespace pennoxa {

// Writes image as a PNG file that appears whole or not at all; raises std::runtime_error with the
// reason. Speed over size: these are the program's own temporary pictures, read once.
void writeTemporaryPng(const QString& path, const QImage& image);

} // namespace pennoxa

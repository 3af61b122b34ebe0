#pragma once

#include <QString>
#include <QStringList>

namespace pennoxa {

// The desktop pictures a run leaves in the temporary folder when it ends without its clean-up (a
// crash, SIGKILL); the next run removes them.

// Younger files may still be in use by a run that writes or shows them.
constexpr qint64 leftoverPictureMinimumAgeMs = 60'000;

// True for the names this program gives its temporary pictures, and for a half-written one.
bool isLeftoverPictureName(const QString& fileName);

// Removes from folder the regular files of this user with those names that were last written at
// least leftoverPictureMinimumAgeMs before nowMs (milliseconds since the epoch). Symbolic links,
// other users' files and everything else stay. Answers the names removed.
QStringList sweepLeftoverPictures(const QString& folder, qint64 nowMs);

} // namespace pennoxa

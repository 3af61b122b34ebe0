#pragma once

#include <QString>

namespace pennoxa::desktop_opener {

// Opens the file in the desktop's default viewer; failures are logged.
void openInViewer(const QString& path);
// Shows the file selected in the file manager (freedesktop FileManager1), or else opens its
// folder; failures are logged.
void revealInFolder(const QString& path);

} // namespace pennoxa::desktop_opener

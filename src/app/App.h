#pragma once

#include <QPointF>
#include <QSizeF>

class QApplication;

namespace pennoxa {

struct Facilities;
class WindowFacility;

// Runs the start-up sequence and then the event loop; returns the process exit status.
int runApp(QApplication& application, const Facilities& facilities);

// Start-up's window set-up: once the window is ready, lay it over the whole desktop, show it and
// let clicks through. Returns at once.
void setUpWindowWhenReady(WindowFacility& window, QPointF totalOffset, QSizeF totalSize);

} // namespace pennoxa

#pragma once

#include <QPointF>
#include <QSizeF>

#include <functional>

class QApplication;

namespace pennoxa {

class ChannelRegistry;
struct Facilities;
class SingleInstanceService;
class WindowFacility;

// True when another copy of the program runs: it has been asked to come forward, and this process
// must end with status 0 before it creates a window, a tray icon or a shortcut. Otherwise `instance`
// now holds the single-instance lock, or none can be taken here (logged) and the program runs
// without one. Safe to call before the facilities exist.
bool handOverToRunningInstance(SingleInstanceService& instance);

// Runs the start-up sequence and then the event loop; returns the process exit status. The host
// made the channels it answers and the single-instance service, and keeps them until this returns.
int runApp(QApplication& application, const Facilities& facilities, ChannelRegistry& channels,
    SingleInstanceService& instance);

// Start-up's window set-up: once the window is ready, lay it over the whole desktop, show it and
// let clicks through; onClickThrough runs right after that. Returns at once.
void setUpWindowWhenReady(
    WindowFacility& window, QPointF totalOffset, QSizeF totalSize, std::function<void()> onClickThrough = {});

} // namespace pennoxa

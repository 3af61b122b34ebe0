#pragma once

class QApplication;

namespace pennoxa {

struct Facilities;

// Runs the start-up sequence and then the event loop; returns the process exit status.
int runApp(QApplication& application, const Facilities& facilities);

} // namespace pennoxa

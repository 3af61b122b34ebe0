#pragma once

namespace pennoxa {

// The application's names and lifetime rules, the same whichever backend runs.
void describeApplication();

// The X11 host; returns the process exit status.
int runX11Host(int& argc, char** argv);

// The native Wayland host, on a compositor with the layer shell; returns the process exit status.
int runWaylandHost(int& argc, char** argv);

} // namespace pennoxa

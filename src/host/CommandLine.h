#pragma once

#include <optional>

namespace pennoxa {

// The program's command line: `--action ID` (repeatable) runs commands in the running copy,
// starting one when none runs; `--list-actions`, `--help` and `--version` print and exit. None of
// them opens a display connection. Nothing when there are no arguments: the program starts as usual.
// Exit statuses: 0 done, 1 a command was refused (disabled), 2 a usage error or an unknown id,
// 3 the running copy could not be reached.
std::optional<int> runCommandLine(int argc, char** argv);

} // namespace pennoxa

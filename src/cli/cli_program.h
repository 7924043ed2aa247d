#pragma once

#include <string>
#include <vector>

#include "cli/tree_run.h"

namespace zorvint {

// The whole program but for its start: arguments[0] is the program, every
// argument is UTF-8. Returns the exit code.
int RunCommandLine(const std::vector<std::string>& arguments, Console& console, FileSystem& fileSystem);

}  // namespace zorvint

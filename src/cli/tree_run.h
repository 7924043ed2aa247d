#pragma once

#include <functional>
#include <ostream>

#include "cli/command_line.h"
#include "cli/exit_codes.h"
#include "run/file_system.h"

namespace zorvint {

// Where the program's output goes, and what it knows of its terminal.
struct Console {
  std::ostream& out;
  std::ostream& err;
  bool outIsTerminal = false;
  bool errIsTerminal = false;
  // Asked between two files: whether the user wants the run to stop.
  std::function<bool()> stopRequested = [] { return false; };
};

// The recode run over SOURCE (and with recursive, every folder below it),
// folder by folder, through fileSystem (or a dry run over it). Returns the
// exit code.
int RunOverTree(const CliOptions& options, FileSystem& fileSystem, Console& console);

}  // namespace zorvint

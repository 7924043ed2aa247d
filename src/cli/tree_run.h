#pragma once

#include <functional>
#include <ostream>
#include <system_error>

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
  // Once stopRequested has said so: the signal that asked (SIGINT, SIGTERM,
  // SIGHUP).
  std::function<int()> stopSignal = [] { return kStopped - kSignalExitBase; };
  // Once out has failed: why writing to it failed.
  std::function<std::error_code()> outError = [] { return std::make_error_code(std::errc::io_error); };
};

// The recode run over SOURCE (and with recursive, every folder below it),
// folder by folder, through fileSystem (or a dry run over it). Returns the
// exit code.
int RunOverTree(const CliOptions& options, FileSystem& fileSystem, Console& console);

}  // namespace zorvint

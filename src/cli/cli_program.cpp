/*
 * Parses the arguments, then either shows the resulting text and returns its exit code, or starts
 * the run and returns what the run returns.
 */
#include "cli/cli_program.h"

#include "cli/command_line.h"

namespace zorvint {

int RunCommandLine(const std::vector<std::string>& arguments, Console& console, FileSystem& fileSystem) {
  const ParsedCommandLine parsed = ParseCommandLine(arguments, ZORVINT_VERSION);
  if (!parsed.options) {
    console.out << parsed.out << std::flush;
    if (!parsed.err.empty()) console.err << parsed.err << '\n';
    return parsed.exitCode;
  }
  return RunOverTree(*parsed.options, fileSystem, console);
}

}  // namespace zorvint

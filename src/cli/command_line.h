#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zorvint {

struct CliOptions {
  std::filesystem::path source;
  std::optional<std::filesystem::path> copyTo;
  bool tagsFromNames = true;
  bool recursive = false;
  bool dryRun = false;
  bool json = false;
  // The ID3v2 tag too, not only the ID3v1 block.
  bool id3v2 = false;
};

// What the command line asks for: a run, or a text to show and an exit code.
struct ParsedCommandLine {
  std::optional<CliOptions> options;
  int exitCode = 0;
  std::string out;  // --help, --version
  std::string err;  // one line on what is wrong
};

// arguments[0] is the program; every argument is UTF-8.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::string& version);

}  // namespace zorvint

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "translit/text_rules.h"

namespace zorvint {

struct CliOptions {
  // Every SOURCE as given, in order; source is the one being run.
  std::vector<std::filesystem::path> sources;
  std::filesystem::path source;
  std::optional<std::filesystem::path> copyTo;
  bool tagsFromNames = true;
  bool recursive = false;
  bool dryRun = false;
  bool json = false;
  // Only failed files and the summary.
  bool quiet = false;
  // An unchanged file says why.
  bool verbose = false;
  // Copy mode: a copy that is there with the source's time and length stays.
  bool update = false;
  TextRules text;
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

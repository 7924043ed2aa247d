/*
 * Turns the command line into BenchOptions, or into an error text for the caller to print.
 * ParseOptions goes over the arguments twice: first for --tiny, which replaces a set of defaults,
 * then for everything else. Number flags are looked up in a table that points at the fields they
 * fill, while --only goes through ParseGroups. The limits are checked after the last argument, so
 * they apply to the final values whatever the order of the flags.
 */
#include "options.h"

#include <charconv>
#include <string_view>

namespace zorvint::bench {
namespace {

// Accepts digits that fill the whole text. An empty text, a sign, a space or a number too large
// for size_t fails in from_chars; "12k" stops at the k, so end is not the end of the text. In that
// last case value has already become 12, so it must not be used after false.
bool ParseCount(std::string_view text, std::size_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

// The groups are cleared first, so the list replaces the defaults, and a later --only replaces an
// earlier one. "inplace,copy" takes "inplace", then "copy". "copy," passes because nothing is left
// after the comma, but ",copy" fails on its empty first name, and an empty list fails because no
// group is set.
bool ParseGroups(std::string_view list, BenchOptions& options) {
  options.inPlace = options.copy = options.window = options.commandLine = false;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view group = list.substr(0, comma);
    if (group == "inplace")
      options.inPlace = true;
    else if (group == "copy")
      options.copy = true;
    else if (group == "window")
      options.window = true;
    else if (group == "cli")
      options.commandLine = true;
    else
      return false;
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return options.inPlace || options.copy || options.window || options.commandLine;
}

// Small enough for a few seconds under the sanitizers, big enough that every
// path of the program runs.
void MakeTiny(BenchOptions& options) {
  // 1000 to 200 keeps the five to one of the default folders, so the scale figure still has the
  // same linear growth to be compared with.
  options.smallFiles = 200;
  options.largeFiles = 1000;
  options.copyFiles = 4;
  options.copySize = std::size_t{256} << 10;
  options.windowFiles = 200;
  options.listRows = 2000;
  options.rounds = 3;
  options.coldCache = false;
}

}  // namespace

// The values in brackets are plain text, so a changed default in BenchOptions has to be changed
// here as well.
const char* UsageText() {
  return "usage: zorvint_bench [options]\n"
         "  --rounds N         timed rounds of each variant (7)\n"
         "  --files N          files of the small in-place folder (10000)\n"
         "  --large-files N    files of the large in-place folder (50000)\n"
         "  --file-size BYTES  size of an in-place file (4096)\n"
         "  --copy-files N     files for copy mode (300)\n"
         "  --copy-size BYTES  size of a file for copy mode (5242880)\n"
         "  --window-files N   files of the run with the window as sink (20000)\n"
         "  --rows N           rows of the list whose memory is measured (100000)\n"
         "  --only GROUPS      some of inplace,copy,window,cli\n"
         "  --no-cold          no cold-cache rounds (they need root)\n"
         "  --dir FOLDER       where the corpus is made (the temporary folder)\n"
         "  --tmpfs FOLDER     a folder on a tmpfs for the same in-place and copy rounds\n"
         "                     (/dev/shm)\n"
         "  --no-tmpfs         no rounds on a tmpfs\n"
         "  --tiny             a few hundred small files, 3 rounds, no cold cache: checks\n"
         "                     that the program works; its figures mean little\n";
}

std::optional<BenchOptions> ParseOptions(int argc, char** argv, std::string& error) {
  BenchOptions options;
  struct CountFlag {
    std::string_view name;
    std::size_t* value;
  };
  // The table below points at size_t values and options.rounds is an int, so the number is read
  // into this one and narrowed once its range is known.
  std::size_t rounds = static_cast<std::size_t>(options.rounds);
  std::size_t measureRows = 0;
  const CountFlag counts[] = {
      {"--files", &options.smallFiles},     {"--large-files", &options.largeFiles},
      {"--file-size", &options.fileSize},   {"--copy-files", &options.copyFiles},
      {"--copy-size", &options.copySize},   {"--window-files", &options.windowFiles},
      {"--rows", &options.listRows},        {"--rounds", &rounds},
      {"--measure-rows", &measureRows},
  };
  // --tiny first, so that flags after it can still change its sizes.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--tiny") {
      // This pass ends before the other flags are read, so flags in front of --tiny win too:
      // "--rounds 9 --tiny" gives 9 rounds.
      MakeTiny(options);
      // MakeTiny sets options.rounds, which the final assignment overwrites from this variable, so
      // the new value is taken over here.
      rounds = static_cast<std::size_t>(options.rounds);
    }

  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--tiny") continue;
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      // Returns at once: later arguments are not looked at and the limits are not checked.
      return options;
    }
    if (argument == "--no-cold") {
      options.coldCache = false;
      continue;
    }
    if (argument == "--only") {
      if (i + 1 == argc || !ParseGroups(argv[++i], options)) {
        error = "--only needs groups out of inplace, copy, window, cli";
        return std::nullopt;
      }
      continue;
    }
    if (argument == "--no-tmpfs") {
      options.tmpfs = false;
      continue;
    }
    if (argument == "--tmpfs") {
      if (i + 1 == argc) {
        error = "--tmpfs needs a folder";
        return std::nullopt;
      }
      options.tmpfsParent = argv[++i];
      continue;
    }
    if (argument == "--dir") {
      if (i + 1 == argc) {
        error = "--dir needs a folder";
        return std::nullopt;
      }
      options.parent = argv[++i];
      continue;
    }
    bool known = false;
    for (const auto& flag : counts) {
      if (argument != flag.name) continue;
      known = true;
      // The test for the last argument comes first, so argv is not read past its end.
      if (i + 1 == argc || !ParseCount(argv[i + 1], *flag.value)) {
        error = std::string(flag.name) + " needs a whole number";
        return std::nullopt;
      }
      ++i;
      // Set just when the flag was given, which is how main tells this mode from a normal run.
      if (flag.name == "--measure-rows") options.measureRows = measureRows;
    }
    if (!known) {
      error = "unknown argument: " + std::string(argument);
      return std::nullopt;
    }
  }
  if (rounds < 1 || rounds > 1000) {
    error = "--rounds must be between 1 and 1000";
    return std::nullopt;
  }
  options.rounds = static_cast<int>(rounds);
  // Leaves at least 128 bytes in front of the 128-byte tag block. The ID3v2 comparison needs 3072
  // and checks that itself.
  if (options.fileSize < 256 || options.copySize < 256) {
    error = "files must have at least 256 bytes";
    return std::nullopt;
  }
  if (options.smallFiles == 0 || options.largeFiles == 0 || options.copyFiles == 0 ||
      options.windowFiles == 0 || options.listRows == 0) {
    error = "every count must be at least 1";
    return std::nullopt;
  }
  return options;
}

}  // namespace zorvint::bench

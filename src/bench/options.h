#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace zorvint::bench {

struct BenchOptions {
  // In place: the small and the large folder, files of fileSize bytes.
  std::size_t smallFiles = 10'000;
  std::size_t largeFiles = 50'000;
  std::size_t fileSize = 4096;
  // Copy mode: fewer, bigger files, so the copy dominates.
  std::size_t copyFiles = 300;
  std::size_t copySize = std::size_t{5} << 20;
  // The window: a run of windowFiles files with the window as sink, and the
  // memory of a list holding listRows rows.
  std::size_t windowFiles = 20'000;
  std::size_t listRows = 100'000;
  int rounds = 7;
  bool coldCache = true;
  // The groups of rounds to run: in place (small and large folder), copy
  // mode, the window, the command-line program (over the small folder).
  bool inPlace = true, copy = true, window = true, commandLine = true;
  // Where the corpus folder is made; the system's temporary folder if empty.
  std::filesystem::path parent;
  // The in-place and copy groups run again with the corpus on this tmpfs.
  bool tmpfs = true;
  std::filesystem::path tmpfsParent = "/dev/shm";
  bool help = false;
  // Set in the child process that measures the list's memory.
  std::optional<std::size_t> measureRows;
};

// Parses the command line; on a bad argument returns nothing and sets error.
std::optional<BenchOptions> ParseOptions(int argc, char** argv, std::string& error);

const char* UsageText();

}  // namespace zorvint::bench

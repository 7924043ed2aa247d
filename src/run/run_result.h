#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

namespace zorvint {

// What a run wrote, for its caller to put onto the device (FlushWritten):
// the folders it wrote files into. A walk over a tree adds up
// the results of its folders' runs and flushes once at the end.
struct RunResult {
  std::vector<std::filesystem::path> writtenFolders;
  // Temporary copies that an earlier run, ended before it could remove
  // them, had left in the output folder, and that this run removed.
  std::size_t temporariesRemoved = 0;

  bool WroteAnything() const { return !writtenFolders.empty(); }
  void AddWrittenFolder(const std::filesystem::path& folder);
  void Add(const RunResult& other);
};

}  // namespace zorvint

#include "run/run_result.h"

namespace zorvint {

// A run writes into one or two folders; a tree's thousands of folders are
// told apart by their file systems only when they are flushed, so a folder
// is only kept from following itself.
void RunResult::AddWrittenFolder(const std::filesystem::path& folder) {
  if (writtenFolders.empty() || writtenFolders.back() != folder) writtenFolders.push_back(folder);
}

void RunResult::Add(const RunResult& other) {
  for (const auto& folder : other.writtenFolders) AddWrittenFolder(folder);
  temporariesRemoved += other.temporariesRemoved;
}

}  // namespace zorvint

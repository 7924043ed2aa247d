#include "run/flush_written.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zorvint {

void FlushWritten(const RunResult& result, FileSystem& fileSystem, RunSink& sink, const FlushCarrier& carry) {
  // A folder whose file system cannot be told is flushed on its own: it is
  // better flushed twice than not at all.
  std::vector<std::uint64_t> flushed;
  for (const auto& folder : result.writtenFolders) {
    std::uint64_t id = 0;
    const bool known = !fileSystem.FileSystemOf(folder, id);
    if (known && std::find(flushed.begin(), flushed.end(), id) != flushed.end()) continue;
    if (known) flushed.push_back(id);
    const auto flush = [&] { return fileSystem.Flush(folder); };
    if (auto error = carry ? carry(flush) : flush()) sink.RunFailed({RunFailureKind::FlushFailed, folder, error});
  }
}

void FlushWritten(const RunResult& result, RunSink& sink, const FlushCarrier& carry) {
  if (!result.WroteAnything()) return;
  const auto fileSystem = MakeNativeFileSystem();
  FlushWritten(result, *fileSystem, sink, carry);
}

}  // namespace zorvint

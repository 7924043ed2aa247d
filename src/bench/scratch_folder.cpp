/*
 * Manages the benchmark's temporary folder, detects tmpfs and empties folders. The folder on disk
 * lasts as long as its ScratchFolder object, so paths into it are of no use afterwards.
 */
#include "scratch_folder.h"

#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <cerrno>
#include <cstring>

#include <string>
#include <system_error>

#include "corpus.h"

namespace zorvint::bench {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& parent) {
  std::string pattern = ((parent.empty() ? fs::temp_directory_path() : parent) / "zorvint-bench-XXXXXX").native();
  // mkdtemp replaces the six X in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr) ThrowSystemError("cannot create a folder like", pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload doesn't throw on file system errors; an exception leaving a destructor
  // would end the program.
  fs::remove_all(path_, ignored);
}

bool IsTmpfs(const fs::path& folder, std::string& reason) {
  struct statfs status {};
  if (::statfs(folder.c_str(), &status) != 0) {
    reason = folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (status.f_type == TMPFS_MAGIC) return true;
  reason = folder.string() + " is no tmpfs (--tmpfs FOLDER names another)";
  return false;
}

void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

}  // namespace zorvint::bench

#include "scratch_folder.h"

#include <stdlib.h>

#include <string>
#include <system_error>

#include "corpus.h"

namespace zorvint::bench {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder(const fs::path& parent) {
  std::string pattern = ((parent.empty() ? fs::temp_directory_path() : parent) / "zorvint-bench-XXXXXX").native();
  if (::mkdtemp(pattern.data()) == nullptr) ThrowSystemError("cannot create a folder like", pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void EmptyFolder(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
}

}  // namespace zorvint::bench

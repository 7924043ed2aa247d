#pragma once

#include <filesystem>
#include <string>

namespace zorvint::bench {

// A fresh folder for the corpus, removed with everything in it at the end.
class ScratchFolder {
 public:
  // Under parent, or under the system's temporary folder if it is empty.
  explicit ScratchFolder(const std::filesystem::path& parent);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether folder lies on a tmpfs; if not, says why.
bool IsTmpfs(const std::filesystem::path& folder, std::string& reason);

// Removes every file of folder, which holds no folders.
void EmptyFolder(const std::filesystem::path& folder);

}  // namespace zorvint::bench

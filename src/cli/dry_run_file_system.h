#pragma once

#include <memory>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

// A file layer that reads through the real one and never writes: writes,
// copies, renames, removals and new folders all succeed without touching
// the disk, so a run over it reports what the same run would do for real.
// A copy is previewed on its source, which holds the same bytes; a folder
// it "created" counts as existing from then on.
class DryRunFileSystem final : public FileSystem {
 public:
  explicit DryRunFileSystem(FileSystem& real) : real_(real) {}

  std::error_code CheckFolder(const std::filesystem::path& folder) override;
  std::error_code ListFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override;
  std::error_code OpenForUpdate(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code CopyToTemporary(const std::filesystem::path& source, const std::filesystem::path& folder,
                                  std::filesystem::path& temporary, std::unique_ptr<OpenFile>& opened) override;
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code Remove(const std::filesystem::path& file) override;
  bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) override;
  bool Exists(const std::filesystem::path& path) override;
  std::error_code Flush(const std::filesystem::path& folder) override;
  std::error_code ListFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override;
  std::error_code CreateFolder(const std::filesystem::path& folder) override;
  std::error_code OpenForReading(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) override;

 private:
  bool IsCreated(const std::filesystem::path& folder) const;

  FileSystem& real_;
  std::vector<std::filesystem::path> created_;
};

}  // namespace zorvint

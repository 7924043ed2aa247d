#pragma once

#include "run/file_system.h"

namespace zorvint::testing {

// Hands every operation to a real file system; a test's own file system
// overrides only the operations it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  std::error_code CheckFolder(const std::filesystem::path& folder) override { return real_.CheckFolder(folder); }
  std::error_code ListFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override {
    return real_.ListFiles(folder, names);
  }
  std::error_code OpenForUpdate(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) override {
    return real_.OpenForUpdate(file, opened);
  }
  std::error_code CopyToTemporary(const std::filesystem::path& source, const std::filesystem::path& folder,
                                  std::filesystem::path& temporary, std::unique_ptr<OpenFile>& opened) override {
    return real_.CopyToTemporary(source, folder, temporary, opened);
  }
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return real_.Replace(from, to);
  }
  std::error_code Remove(const std::filesystem::path& file) override { return real_.Remove(file); }
  bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) override {
    return real_.SameFile(first, second);
  }
  bool Exists(const std::filesystem::path& path) override { return real_.Exists(path); }
  std::error_code Flush(const std::filesystem::path& folder) override { return real_.Flush(folder); }
  std::error_code ListFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override {
    return real_.ListFolders(folder, names);
  }
  std::error_code CreateFolder(const std::filesystem::path& folder) override { return real_.CreateFolder(folder); }
  std::error_code OpenForReading(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) override {
    return real_.OpenForReading(file, opened);
  }

 protected:
  FileSystem& real_;
};

}  // namespace zorvint::testing

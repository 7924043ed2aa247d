#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

// A file layer that reads through the real one and never writes, nor opens
// anything for writing: each write instead asks the system what the real
// write would meet (the access to the file or folder, the name's length
// against the file system's limit, a folder in the way) and fails as it
// would, so a run over it reports what the same run would do for real.
// A copy is previewed on its source, which holds the same bytes; a folder
// it "created" counts as existing from then on.
class DryRunFileSystem final : public FileSystem {
 public:
  // keepWrites: what files opened in place are given is kept, so that a
  // copy compared with one of them later in the run (copy mode into the
  // source folder) meets what the real run would have written there.
  explicit DryRunFileSystem(FileSystem& real, bool keepWrites = false) : real_(real), keepWrites_(keepWrites) {}

  // A write that a file opened in place was given, or with no bytes a cut
  // to offset.
  struct Change {
    std::int64_t offset;
    std::vector<std::uint8_t> bytes;
    bool cut = false;
  };
  struct Record {
    std::vector<Change> changes;
    bool complete = true;  // false once the kept bytes ran out
  };

  std::error_code CheckFolder(const std::filesystem::path& folder) override;
  std::error_code ListFiles(const std::filesystem::path& folder, NameList& names) override;
  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code CopyToTemporary(const NativeString& source, const std::filesystem::path& folder,
                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) override;
  std::error_code Replace(const NativeString& from, const NativeString& to) override;
  std::error_code Remove(const NativeString& file) override;
  bool SameFile(const NativeString& first, const NativeString& second) override;
  std::error_code Identify(const NativeString& path, FileKey& key) override;
  bool Exists(const NativeString& path) override;
  std::error_code Stamp(const NativeString& file, FileStamp& stamp) override;
  std::error_code Flush(const std::filesystem::path& folder) override;
  std::error_code ListFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override;
  std::error_code CreateFolder(const std::filesystem::path& folder) override;
  std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) override;
  // Reading ahead only reads.
  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override { return real_.ReadTail(file, head, tail); }
  void StartReadAheadThread() override { real_.StartReadAheadThread(); }
  std::error_code FileSystemOf(const std::filesystem::path& folder, std::uint64_t& id) override;
  std::error_code RemoveLeftTemporaries(const std::filesystem::path& folder, std::size_t& removed) override;
  std::error_code CheckWriteAccess(const NativeString& path) override;
  std::error_code CheckNewName(const NativeString& path) override;

 private:
  bool IsCreated(const std::filesystem::path& folder) const;

  FileSystem& real_;
  std::vector<std::filesystem::path> created_;
  bool keepWrites_;
  // What each file opened in place was given, in order, by its identity; the
  // bytes kept are bounded, since an ID3v2 tag that grows rewrites its file.
  std::map<FileKey, Record> written_;
  std::size_t keptBytesLeft_ = std::size_t{64} << 20;
};

}  // namespace zorvint

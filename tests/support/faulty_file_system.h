#pragma once

#include <atomic>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "run/file_system.h"

namespace zorvint::testing {

// Wraps a real file system and counts every operation, its open files'
// included. The operation whose number is failAt fails with error; with
// shortWrite a failing write first places half of its bytes, as a write
// cut off by a full disk does. A persistent fault fails every counted
// operation from failAt on, as a device that went away does; it shows what
// is left when undoing a failed step fails too. Reads ahead (ReadTail) come
// from other threads at times of their own, so they are not counted: they
// fail only through failEvery, and are listed apart.
struct Fault {
  int failAt = 0;  // 1-based; 0 never fails
  std::error_code error = std::make_error_code(std::errc::io_error);
  bool shortWrite = false;
  // Only operations of this name are counted when set ("WriteAt", ...).
  std::string onlyOperation;
  bool persistent = false;
  // Every operation of these names fails with the error given, whatever the
  // count says.
  std::map<std::string, std::error_code> failEvery;
};

class FaultyFileSystem final : public FileSystem {
 public:
  FaultyFileSystem(FileSystem& real, Fault fault) : real_(real), fault_(std::move(fault)) {}

  // The names of the operations seen so far, in order.
  const std::vector<std::string>& operations() const { return operations_; }
  bool faultHappened() const { return faultHappened_; }
  // The names of the operations that were made to fail, in order.
  const std::vector<std::string>& failedOperations() const { return failedOperations_; }
  // How many files were read ahead; only once the run is over.
  std::size_t tailsRead() const { return tailsRead_; }

  std::error_code CheckFolder(const std::filesystem::path& folder) override;
  std::error_code ListFiles(const std::filesystem::path& folder, NameList& names) override;
  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code CopyToTemporary(const NativeString& source, const std::filesystem::path& folder,
                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) override;
  std::error_code Replace(const NativeString& from, const NativeString& to) override;
  std::error_code Remove(const NativeString& file) override;
  bool SameFile(const NativeString& first, const NativeString& second) override;
  std::error_code Identify(const NativeString& path, FileKey& key) override;
  std::error_code ListFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override;
  std::error_code CreateFolder(const std::filesystem::path& folder) override;
  std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override;
  void StartReadAheadThread() override { real_.StartReadAheadThread(); }
  bool Exists(const NativeString& path) override;
  std::error_code Stamp(const NativeString& file, FileStamp& stamp) override;
  std::error_code Flush(const std::filesystem::path& folder) override;
  // These change nothing a run promises, so they are neither counted nor
  // made to fail.
  std::error_code FileSystemOf(const std::filesystem::path& folder, std::uint64_t& id) override {
    return real_.FileSystemOf(folder, id);
  }
  std::error_code RemoveLeftTemporaries(const std::filesystem::path& folder, std::size_t& removed) override {
    return real_.RemoveLeftTemporaries(folder, removed);
  }
  std::error_code CheckWriteAccess(const NativeString& path) override { return real_.CheckWriteAccess(path); }
  std::error_code CheckNewName(const NativeString& path) override { return real_.CheckNewName(path); }

  // True when this operation is the one to fail.
  bool Step(const char* operation);
  // The error a failing operation of this name returns.
  const std::error_code& ErrorOf(const char* operation) const;
  const Fault& fault() const { return fault_; }

 private:
  FileSystem& real_;
  Fault fault_;
  int counted_ = 0;
  bool faultHappened_ = false;
  std::vector<std::string> operations_;
  std::vector<std::string> failedOperations_;
  std::atomic<std::size_t> tailsRead_{0};
};

}  // namespace zorvint::testing

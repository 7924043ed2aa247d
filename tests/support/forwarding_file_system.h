/*
 * Gives test file systems a complete base in which each operation goes to real_ with its arguments
 * unchanged and its result returned as it came. A derived class overrides what it wants to alter
 * and reaches the real operation through real_. Calls go straight to real_ and not through the
 * other virtual methods here, so overriding one operation doesn't change what another one does.
 */
#pragma once

#include "run/file_system.h"

namespace zorvint::testing {

// Hands every operation to a real file system; a test's own file system
// overrides only the operations it changes.
class ForwardingFileSystem : public FileSystem {
 public:
  // Keeps a reference and owns nothing: the real file system must outlive this object.
  explicit ForwardingFileSystem(FileSystem& real) : real_(real) {}

  std::error_code CheckFolder(const std::filesystem::path& folder) override { return real_.CheckFolder(folder); }
  std::error_code ListFiles(const std::filesystem::path& folder, NameList& names) override {
    return real_.ListFiles(folder, names);
  }
  // The caller gets the real file system's own open file, so later reads and writes on it bypass
  // this class. A test that wants to alter them must wrap the file in its override, as
  // FaultyFileSystem does.
  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    return real_.OpenForUpdate(file, opened);
  }
  std::error_code CopyToTemporary(const NativeString& source, const std::filesystem::path& folder,
                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) override {
    return real_.CopyToTemporary(source, folder, temporary, opened);
  }
  std::error_code Replace(const NativeString& from, const NativeString& to) override {
    return real_.Replace(from, to);
  }
  std::error_code Remove(const NativeString& file) override { return real_.Remove(file); }
  // Independent of Identify below: an override of one leaves the other with the real answer.
  bool SameFile(const NativeString& first, const NativeString& second) override {
    return real_.SameFile(first, second);
  }
  std::error_code Identify(const NativeString& path, FileKey& key) override { return real_.Identify(path, key); }
  bool Exists(const NativeString& path) override { return real_.Exists(path); }
  std::error_code Stamp(const NativeString& file, FileStamp& stamp) override { return real_.Stamp(file, stamp); }
  std::error_code Flush(const std::filesystem::path& folder) override { return real_.Flush(folder); }
  std::error_code ListFolders(const std::filesystem::path& folder, std::vector<std::filesystem::path>& names) override {
    return real_.ListFolders(folder, names);
  }
  std::error_code CreateFolder(const std::filesystem::path& folder) override { return real_.CreateFolder(folder); }
  std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    return real_.OpenForReading(file, opened);
  }
  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override { return real_.ReadTail(file, head, tail); }
  void StartReadAheadThread() override { real_.StartReadAheadThread(); }
  std::error_code FileSystemOf(const std::filesystem::path& folder, std::uint64_t& id) override {
    return real_.FileSystemOf(folder, id);
  }
  std::error_code RemoveLeftTemporaries(const std::filesystem::path& folder, std::size_t& removed) override {
    return real_.RemoveLeftTemporaries(folder, removed);
  }
  std::error_code CheckWriteAccess(const NativeString& path) override { return real_.CheckWriteAccess(path); }
  std::error_code CheckNewName(const NativeString& path) override { return real_.CheckNewName(path); }

 protected:
  // Protected so that overrides can call the real operation with other arguments, as
  // CaseFoldingFileSystem does with resolved paths.
  FileSystem& real_;
};

}  // namespace zorvint::testing

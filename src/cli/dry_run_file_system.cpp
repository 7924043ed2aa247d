#include "cli/dry_run_file_system.h"

#include <algorithm>
#include <utility>

namespace zorvint {
namespace {

namespace fs = std::filesystem;

// Reads through the real file; every write "succeeds" and changes nothing.
class ReadOnlyFile final : public OpenFile {
 public:
  explicit ReadOnlyFile(std::unique_ptr<OpenFile> real) : real_(std::move(real)) {}

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return real_->ReadAt(offset, bytes);
  }
  std::error_code WriteAt(std::int64_t, std::span<const std::uint8_t>) override { return {}; }
  std::int64_t LengthWhenOpened() const override { return real_->LengthWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return real_->CurrentLength(length); }
  std::error_code Truncate(std::int64_t) override { return {}; }
  std::error_code Close() override { return real_->Close(); }

 private:
  std::unique_ptr<OpenFile> real_;
};

}  // namespace

std::error_code DryRunFileSystem::CheckFolder(const fs::path& folder) {
  if (IsCreated(folder)) return {};
  return real_.CheckFolder(folder);
}

std::error_code DryRunFileSystem::ListFiles(const fs::path& folder, NameList& names) {
  if (IsCreated(folder)) {
    names.Clear();
    return {};
  }
  return real_.ListFiles(folder, names);
}

// Opened for update as the real run opens it, so a file the run could not
// write (read-only, in use) fails here too.
std::error_code DryRunFileSystem::OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.OpenForUpdate(file, real)) return error;
  opened = std::make_unique<ReadOnlyFile>(std::move(real));
  return {};
}

std::error_code DryRunFileSystem::CopyToTemporary(const NativeString& source, const fs::path& folder,
                                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) {
  if (auto error = CheckFolder(folder)) return error;
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.OpenForReading(source, real)) return error;
  temporary = JoinPath(folder, ".zorvint-dry-run.part").native();
  opened = std::make_unique<ReadOnlyFile>(std::move(real));
  return {};
}

std::error_code DryRunFileSystem::Replace(const NativeString&, const NativeString&) { return {}; }

std::error_code DryRunFileSystem::Remove(const NativeString&) { return {}; }

bool DryRunFileSystem::SameFile(const NativeString& first, const NativeString& second) {
  return real_.SameFile(first, second);
}

std::error_code DryRunFileSystem::Identify(const NativeString& path, FileKey& key) {
  return real_.Identify(path, key);
}

bool DryRunFileSystem::Exists(const NativeString& path) { return IsCreated(path) || real_.Exists(path); }

// Nothing was written, so there is nothing to put onto the device.
std::error_code DryRunFileSystem::Flush(const fs::path&) { return {}; }

std::error_code DryRunFileSystem::ListFolders(const fs::path& folder, std::vector<fs::path>& names) {
  if (IsCreated(folder)) {
    names.clear();
    return {};
  }
  return real_.ListFolders(folder, names);
}

// A folder that is there is no error, and a file in the way of one is, as
// for real; whether the system would let the run create the folder is not
// known before it tries.
std::error_code DryRunFileSystem::CreateFolder(const fs::path& folder) {
  const std::error_code error = CheckFolder(folder);
  if (error && error != std::errc::no_such_file_or_directory) return error;
  if (error) created_.push_back(folder);
  return {};
}

std::error_code DryRunFileSystem::OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  return real_.OpenForReading(file, opened);
}

bool DryRunFileSystem::IsCreated(const fs::path& folder) const {
  return std::find(created_.begin(), created_.end(), folder) != created_.end();
}

}  // namespace zorvint

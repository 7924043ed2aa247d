#include "cli/dry_run_file_system.h"

#include <algorithm>
#include <utility>

#include "run/planned_copy.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

// Reads through the real file, opened for reading only; every write
// "succeeds" and changes nothing, and is kept in record when there is one,
// while budget lasts. A record that ran out is dropped whole, so that no file
// reads back half written.
class ReadOnlyFile final : public OpenFile {
 public:
  explicit ReadOnlyFile(std::unique_ptr<OpenFile> real, DryRunFileSystem::Record* record = nullptr,
                        std::size_t* budget = nullptr)
      : real_(std::move(real)), record_(record), budget_(budget) {}

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return real_->ReadAt(offset, bytes);
  }
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (!record_ || !record_->complete) return {};
    if (bytes.size() > *budget_) {
      record_->complete = false;
      record_->changes.clear();
      return {};
    }
    *budget_ -= bytes.size();
    record_->changes.push_back({offset, {bytes.begin(), bytes.end()}, false});
    return {};
  }
  std::int64_t LengthWhenOpened() const override { return real_->LengthWhenOpened(); }
  FileVersion VersionWhenOpened() const override { return real_->VersionWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return real_->CurrentLength(length); }
  std::error_code Truncate(std::int64_t length) override {
    if (record_ && record_->complete) record_->changes.push_back({length, {}, true});
    return {};
  }
  std::error_code Close() override { return real_->Close(); }

 private:
  std::unique_ptr<OpenFile> real_;
  DryRunFileSystem::Record* record_;
  std::size_t* budget_;
};

// A file that this dry run "wrote" in place, read as the real run would
// find it afterwards: its bytes with those writes over them.
class WrittenFile final : public OpenFile {
 public:
  WrittenFile(std::unique_ptr<OpenFile> real, const std::vector<DryRunFileSystem::Change>& changes)
      : real_(std::move(real)), planned_(*real_), length_(real_->LengthWhenOpened()) {
    for (const auto& change : changes) {
      if (change.cut) {
        planned_.Truncate(change.offset);
        length_ = change.offset;
      } else {
        planned_.WriteAt(change.offset, change.bytes);
        length_ = std::max(length_, change.offset + static_cast<std::int64_t>(change.bytes.size()));
      }
    }
  }

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return planned_.ReadAt(offset, bytes);
  }
  std::error_code WriteAt(std::int64_t, std::span<const std::uint8_t>) override { return {}; }
  std::int64_t LengthWhenOpened() const override { return length_; }
  std::error_code CurrentLength(std::int64_t& length) override {
    length = length_;
    return {};
  }
  std::error_code Truncate(std::int64_t) override { return {}; }
  std::error_code Close() override { return real_->Close(); }

 private:
  std::unique_ptr<OpenFile> real_;
  PlannedCopy planned_;
  std::int64_t length_;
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

// Opened for reading; whether the real run could open it for writing is
// asked, so that a file watcher sees no write and a file the run could not
// write (read-only, on a read-only disk) fails here too.
std::error_code DryRunFileSystem::OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.OpenForReading(file, real)) return error;
  if (auto error = real_.CheckWriteAccess(file)) return error;
  FileKey key;
  Record* record = !keepWrites_ || real_.Identify(file, key) ? nullptr : &written_[key];
  opened = std::make_unique<ReadOnlyFile>(std::move(real), record, &keptBytesLeft_);
  return {};
}

// The real copy opens its source, then makes its temporary in the folder.
std::error_code DryRunFileSystem::CopyToTemporary(const NativeString& source, const fs::path& folder,
                                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) {
  if (auto error = CheckFolder(folder)) return error;
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.OpenForReading(source, real)) return error;
  if (!IsCreated(folder))
    if (auto error = real_.CheckWriteAccess(folder.native())) return error;
  temporary = JoinPath(folder, ".zorvint-dry-run.part").native();
  opened = std::make_unique<ReadOnlyFile>(std::move(real));
  return {};
}

std::error_code DryRunFileSystem::Replace(const NativeString&, const NativeString& to) {
  return real_.CheckNewName(to);
}

std::error_code DryRunFileSystem::Remove(const NativeString&) { return {}; }

bool DryRunFileSystem::SameFile(const NativeString& first, const NativeString& second) {
  return real_.SameFile(first, second);
}

std::error_code DryRunFileSystem::Identify(const NativeString& path, FileKey& key) {
  return real_.Identify(path, key);
}

bool DryRunFileSystem::Exists(const NativeString& path) { return IsCreated(path) || real_.Exists(path); }

std::error_code DryRunFileSystem::Stamp(const NativeString& file, FileStamp& stamp) {
  return real_.Stamp(file, stamp);
}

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
// for real; a missing one could be made where its name fits and the folder
// above it is there and may be written to.
std::error_code DryRunFileSystem::CreateFolder(const fs::path& folder) {
  const std::error_code error = CheckFolder(folder);
  if (!error) return {};
  if (error != std::errc::no_such_file_or_directory) return error;
  // «out» lies in the current folder, and «out/» is «out».
  const fs::path last = folder.has_filename() ? folder : folder.parent_path();
  const fs::path parent = last.has_parent_path() ? last.parent_path() : fs::path(".");
  if (!IsCreated(parent)) {
    if (auto parentError = real_.CheckFolder(parent)) return parentError;
    if (auto accessError = real_.CheckWriteAccess(parent.native())) return accessError;
  }
  if (auto nameError = real_.CheckNewName(last.native())) return nameError;
  created_.push_back(folder);
  return {};
}

// A file written in place earlier in the run is compared, when a copy's
// name leads to it, with what the real run would have left there.
std::error_code DryRunFileSystem::OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  if (auto error = real_.OpenForReading(file, opened)) return error;
  FileKey key;
  if (written_.empty() || real_.Identify(file, key)) return {};
  const auto found = written_.find(key);
  if (found != written_.end() && found->second.complete && !found->second.changes.empty())
    opened = std::make_unique<WrittenFile>(std::move(opened), found->second.changes);
  return {};
}

// A folder the dry run "created" lies on the file system of the folder above.
std::error_code DryRunFileSystem::FileSystemOf(const fs::path& folder, std::uint64_t& id) {
  fs::path real = folder;
  while (IsCreated(real)) real = real.parent_path();
  return real_.FileSystemOf(real, id);
}

std::error_code DryRunFileSystem::RemoveLeftTemporaries(const fs::path&, std::size_t& removed) {
  removed = 0;
  return {};
}

std::error_code DryRunFileSystem::CheckWriteAccess(const NativeString& path) {
  if (IsCreated(path)) return {};
  return real_.CheckWriteAccess(path);
}

std::error_code DryRunFileSystem::CheckNewName(const NativeString& path) { return real_.CheckNewName(path); }

bool DryRunFileSystem::IsCreated(const fs::path& folder) const {
  return std::find(created_.begin(), created_.end(), folder) != created_.end();
}

}  // namespace zorvint

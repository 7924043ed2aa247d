/*
 * Passes file operations on to a real file system and makes chosen ones fail on the way. A counted
 * operation first calls Step with its own name, which records it and decides its fate; on true the
 * caller returns ErrorOf for the same name instead of the real result. Opened files come back
 * wrapped in FaultyOpenFile, which reports to the same Step, so operations on folders and on open
 * files share one sequence of numbers. ReadTail stays out of that sequence and keeps an atomic
 * count of its own.
 */
#include "faulty_file_system.h"


namespace zorvint::testing {
namespace {

namespace fs = std::filesystem;

class FaultyOpenFile final : public OpenFile {
 public:
  FaultyOpenFile(std::unique_ptr<OpenFile> real, FaultyFileSystem& owner) : real_(std::move(real)), owner_(owner) {}

  std::int64_t LengthWhenOpened() const override { return real_->LengthWhenOpened(); }
  FileVersion VersionWhenOpened() const override { return real_->VersionWhenOpened(); }

  std::error_code CurrentLength(std::int64_t& length) override {
    // The fault comes before the real call, so length keeps the caller's value when this fails.
    if (owner_.Step("CurrentLength")) return owner_.ErrorOf("CurrentLength");
    return real_->CurrentLength(length);
  }

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (owner_.Step("ReadAt")) return owner_.ErrorOf("ReadAt");
    return real_->ReadAt(offset, bytes);
  }

  std::error_code ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (owner_.Step("ReadToEnd")) return owner_.ErrorOf("ReadToEnd");
    return real_->ReadToEnd(offset, bytes);
  }

  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (owner_.Step("WriteAt")) {
      // Half is rounded down: of 5 bytes 2 are written, of 1 byte none. The real result is dropped
      // because the caller gets the injected error either way.
      if (owner_.fault().shortWrite) (void)real_->WriteAt(offset, bytes.first(bytes.size() / 2));
      return owner_.ErrorOf("WriteAt");
    }
    return real_->WriteAt(offset, bytes);
  }

  std::error_code Truncate(std::int64_t length) override {
    if (owner_.Step("Truncate")) return owner_.ErrorOf("Truncate");
    return real_->Truncate(length);
  }

  // A close that fails has still closed the file, as on Linux.
  std::error_code Close() override {
    // Step runs first to keep the record in call order, but the real close follows whatever it
    // says. An injected error takes the place of the real one.
    const bool fail = owner_.Step("Close");
    const auto error = real_->Close();
    return fail ? owner_.ErrorOf("Close") : error;
  }

 private:
  std::unique_ptr<OpenFile> real_;
  // Holds the shared count and the fault, so the file system must outlive each file it opened.
  FaultyFileSystem& owner_;
};

}  // namespace

const std::error_code& FaultyFileSystem::ErrorOf(const char* operation) const {
  // A name in failEvery has its own error; other names share fault_.error. The reference points
  // into fault_ and lives as long as this object.
  const auto every = fault_.failEvery.find(operation);
  return every != fault_.failEvery.end() ? every->second : fault_.error;
}

bool FaultyFileSystem::Step(const char* operation) {
  operations_.emplace_back(operation);
  // failEvery is checked before the count, so these failures use up no number and ignore
  // onlyOperation and failAt.
  if (fault_.failEvery.contains(operation)) {
    faultHappened_ = true;
    failedOperations_.emplace_back(operation);
    return true;
  }
  // Other names are already in operations_ but don't move the count: with onlyOperation "WriteAt"
  // and failAt 2, the second write fails however many reads lie between.
  if (!fault_.onlyOperation.empty() && fault_.onlyOperation != operation) return false;
  ++counted_;
  if (fault_.failAt == 0 || counted_ < fault_.failAt) return false;
  // With failAt 3, operations 1 and 2 pass and 3 fails; 4 and later pass again unless the fault is
  // persistent.
  if (counted_ > fault_.failAt && !fault_.persistent) return false;
  faultHappened_ = true;
  failedOperations_.emplace_back(operation);
  return true;
}

std::error_code FaultyFileSystem::CheckFolder(const fs::path& folder) {
  if (Step("CheckFolder")) return ErrorOf("CheckFolder");
  return real_.CheckFolder(folder);
}

std::error_code FaultyFileSystem::ListFiles(const fs::path& folder, NameList& names) {
  if (Step("ListFiles")) return ErrorOf("ListFiles");
  return real_.ListFiles(folder, names);
}

std::error_code FaultyFileSystem::OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  if (Step("OpenForUpdate")) return ErrorOf("OpenForUpdate");
  std::unique_ptr<OpenFile> real;
  // The real file goes into a local first, so opened is assigned only on success and never holds
  // an unwrapped file.
  if (auto error = real_.OpenForUpdate(file, real)) return error;
  opened = std::make_unique<FaultyOpenFile>(std::move(real), *this);
  return {};
}

std::error_code FaultyFileSystem::CopyToTemporary(const NativeString& source, const fs::path& folder,
                                                  NativeString& temporary, std::unique_ptr<OpenFile>& opened) {
  // An injected failure returns before the real copy starts, so it leaves no temporary behind and
  // doesn't touch the name.
  if (Step("CopyToTemporary")) return ErrorOf("CopyToTemporary");
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.CopyToTemporary(source, folder, temporary, real)) return error;
  opened = std::make_unique<FaultyOpenFile>(std::move(real), *this);
  return {};
}

std::error_code FaultyFileSystem::Replace(const NativeString& from, const NativeString& to) {
  if (Step("Replace")) return ErrorOf("Replace");
  return real_.Replace(from, to);
}

std::error_code FaultyFileSystem::Remove(const NativeString& file) {
  if (Step("Remove")) return ErrorOf("Remove");
  return real_.Remove(file);
}

bool FaultyFileSystem::SameFile(const NativeString& first, const NativeString& second) {
  // Returns no error code that could carry a fault, so it isn't a step and doesn't shift the
  // numbers of other operations.
  return real_.SameFile(first, second);
}

std::error_code FaultyFileSystem::Identify(const NativeString& path, FileKey& key) {
  return real_.Identify(path, key);
}

std::error_code FaultyFileSystem::ListFolders(const fs::path& folder, std::vector<fs::path>& names) {
  if (Step("ListFolders")) return ErrorOf("ListFolders");
  return real_.ListFolders(folder, names);
}

std::error_code FaultyFileSystem::CreateFolder(const fs::path& folder) {
  if (Step("CreateFolder")) return ErrorOf("CreateFolder");
  return real_.CreateFolder(folder);
}

std::error_code FaultyFileSystem::OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) {
  if (Step("OpenForReading")) return ErrorOf("OpenForReading");
  std::unique_ptr<OpenFile> real;
  if (auto error = real_.OpenForReading(file, real)) return error;
  opened = std::make_unique<FaultyOpenFile>(std::move(real), *this);
  return {};
}

// Only reads the fault, which no one changes during a run.
std::error_code FaultyFileSystem::ReadTail(const NativeString& file, bool head, FileTail& tail) {
  // Runs on other threads, so it must not call Step, whose vectors and count have no lock. Failed
  // reads are counted here too, but leave faultHappened_ and failedOperations_ as they were.
  ++tailsRead_;
  if (const auto every = fault_.failEvery.find("ReadTail"); every != fault_.failEvery.end()) return every->second;
  return real_.ReadTail(file, head, tail);
}

bool FaultyFileSystem::Exists(const NativeString& path) { return real_.Exists(path); }

std::error_code FaultyFileSystem::Stamp(const NativeString& file, FileStamp& stamp) {
  if (Step("Stamp")) return ErrorOf("Stamp");
  return real_.Stamp(file, stamp);
}

std::error_code FaultyFileSystem::Flush(const fs::path& folder) {
  if (Step("Flush")) return ErrorOf("Flush");
  return real_.Flush(folder);
}

}  // namespace zorvint::testing

// The file layer on POSIX systems: file names are bytes (UTF-8 by
// convention), hidden files start with ".".

#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "run/file_errors.h"
#include "run/file_system.h"
#include "run/name_folding.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

std::error_code LastError() { return {errno, std::generic_category()}; }

// copy_file_range copies inside the kernel (or shares blocks on file systems
// that can); a chunk bounds the time one call takes.
constexpr std::size_t kCopyChunk = std::size_t{1} << 30;
constexpr std::size_t kFallbackBuffer = std::size_t{1} << 20;
constexpr int kTemporaryNameAttempts = 100;

// Reads from offset until bytes is full.
std::error_code ReadFully(int descriptor, std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count = ::pread(descriptor, bytes.data() + done, bytes.size() - done,
                                  static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return LastError();
    if (count == 0) return FileError::UnexpectedEnd;
    done += static_cast<std::size_t>(count);
  }
  return {};
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp StampOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

class PosixOpenFile final : public OpenFile {
 public:
  PosixOpenFile(int descriptor, std::int64_t length, FileStamp stamp = {})
      : descriptor_(descriptor), length_(length), stamp_(stamp) {}
  ~PosixOpenFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  PosixOpenFile(const PosixOpenFile&) = delete;
  PosixOpenFile& operator=(const PosixOpenFile&) = delete;

  // Takes another open file in this one's place.
  void Reopen(int descriptor, std::int64_t length, FileStamp stamp) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
    length_ = length;
    stamp_ = stamp;
  }

  std::int64_t LengthWhenOpened() const override { return length_; }
  FileStamp StampWhenOpened() const override { return stamp_; }

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return ReadFully(descriptor_, offset, bytes);
  }

  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t count = ::pwrite(descriptor_, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return LastError();
      if (count == 0) return std::make_error_code(std::errc::no_space_on_device);
      done += static_cast<std::size_t>(count);
    }
    return {};
  }

  std::error_code Truncate(std::int64_t length) override {
    if (::ftruncate(descriptor_, static_cast<off_t>(length)) != 0) return LastError();
    return {};
  }

  std::error_code Close() override {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    // After a failed close the descriptor is gone all the same (Linux), so it
    // is never closed twice.
    if (::close(descriptor) != 0) return LastError();
    return {};
  }

 private:
  int descriptor_;
  std::int64_t length_;
  FileStamp stamp_;
};

// Opens without following into a FIFO's wait and refuses anything that is
// not a regular file once it is open, so a name that changed since the
// listing can never block the run.
std::error_code OpenRegular(const char* file, int flags, int& descriptor, struct stat& status) {
  descriptor = ::open(file, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) return LastError();
  if (::fstat(descriptor, &status) != 0) {
    const auto error = LastError();
    ::close(descriptor);
    return error;
  }

  if (!S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return FileError::NotRegularFile;
  }
  return {};
}

// Goes on from byte copied, where copy_file_range may have stopped, to the
// length, counting on in copied.
std::error_code CopyWithReadWrite(int from, int to, std::int64_t length, std::int64_t& copied) {
  std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(kFallbackBuffer, length - copied)));
  while (copied < length) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(buffer.size(), length - copied));
    const ssize_t count = ::pread(from, buffer.data(), wanted, static_cast<off_t>(copied));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return LastError();
    if (count == 0) return {};
    ssize_t written = 0;
    while (written < count) {
      const ssize_t step = ::pwrite(to, buffer.data() + written, static_cast<std::size_t>(count - written),
                                    static_cast<off_t>(copied + written));
      if (step < 0 && errno == EINTR) continue;
      if (step < 0) return LastError();
      if (step == 0) return std::make_error_code(std::errc::no_space_on_device);
      written += step;
    }
    copied += count;
  }
  return {};
}

// Copies the length the source had when it was opened and stops there
// rather than asking for more: one call for most files. A file that became
// shorter meanwhile is copied as far as it goes.
std::error_code CopyContents(int from, int to, std::int64_t length, std::int64_t& copied) {
  copied = 0;
  while (copied < length) {
    loff_t in = copied, out = copied;
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(kCopyChunk, length - copied));
    const ssize_t count = ::copy_file_range(from, &in, to, &out, wanted, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP))
      return CopyWithReadWrite(from, to, length, copied);
    if (count < 0) return LastError();
    if (count == 0) return {};
    copied += count;
  }
  return {};
}

// Hands every entry of the folder but the hidden ones to take, with the
// folder's descriptor for a closer look. "." and ".." start with a dot too.
template <typename Take>
std::error_code ReadFolder(const fs::path& folder, Take take) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return LastError();
  std::error_code error;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(directory);
    if (entry == nullptr) {
      if (errno != 0) error = LastError();
      break;
    }
    if (entry->d_name[0] != '.') take(::dirfd(directory), *entry);
  }
  ::closedir(directory);
  return error;
}

class PosixFileSystem final : public FileSystem {
 public:
  std::error_code CheckFolder(const fs::path& folder) override {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return LastError();
    if (!S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::not_a_directory);
    return {};
  }

  std::error_code ListFiles(const fs::path& folder, NameList& names) override {
    names.Clear();
    return ReadFolder(folder, [&](int directory, const dirent& entry) {
      if (entry.d_type == DT_REG || ((entry.d_type == DT_LNK || entry.d_type == DT_UNKNOWN) &&
                                     IsRegularAt(directory, entry.d_name)))
        names.Add(entry.d_name);
    });
  }

  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    int descriptor = -1;
    struct stat status {};
    if (auto error = OpenRegular(file.c_str(), O_RDWR, descriptor, status)) return error;
    const auto length = static_cast<std::int64_t>(status.st_size);
    if (auto* earlier = dynamic_cast<PosixOpenFile*>(opened.get()))
      earlier->Reopen(descriptor, length, StampOf(status));
    else
      opened = std::make_unique<PosixOpenFile>(descriptor, length, StampOf(status));
    return {};
  }

  std::error_code CopyToTemporary(const NativeString& source, const fs::path& folder, NativeString& temporary,
                                  std::unique_ptr<OpenFile>& opened) override {
    int from = -1;
    struct stat status {};
    if (auto error = OpenRegular(source.c_str(), O_RDONLY, from, status)) return error;
    int to = -1;
    if (auto error = CreateTemporary(folder, temporary, to)) {
      ::close(from);
      return error;
    }
    std::int64_t copied = 0;
    auto error = CopyContents(from, to, static_cast<std::int64_t>(status.st_size), copied);
    ::close(from);
    if (error) {
      ::close(to);
      ::unlink(temporary.c_str());
      return error;
    }
    opened = std::make_unique<PosixOpenFile>(to, copied);
    return {};
  }

  std::error_code Replace(const NativeString& from, const NativeString& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
  }

  std::error_code Remove(const NativeString& file) override {
    if (::unlink(file.c_str()) != 0) return LastError();
    return {};
  }

  bool SameFile(const NativeString& first, const NativeString& second) override {
    struct stat a {}, b {};
    return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
  }

  // A link to a folder is DT_LNK, so the walk never follows one.
  std::error_code ListFolders(const fs::path& folder, std::vector<fs::path>& names) override {
    names.clear();
    return ReadFolder(folder, [&](int directory, const dirent& entry) {
      if (entry.d_type == DT_DIR || (entry.d_type == DT_UNKNOWN && IsFolderAt(directory, entry.d_name)))
        names.emplace_back(entry.d_name);
    });
  }

  std::error_code CreateFolder(const fs::path& folder) override {
    if (::mkdir(folder.c_str(), 0777) == 0) return {};
    const auto error = LastError();
    if (error == std::errc::file_exists) return CheckFolder(folder);
    return error;
  }

  std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    int descriptor = -1;
    struct stat status {};
    if (auto error = OpenRegular(file.c_str(), O_RDONLY, descriptor, status)) return error;
    opened = std::make_unique<PosixOpenFile>(descriptor, static_cast<std::int64_t>(status.st_size), StampOf(status));
    return {};
  }

  // O_NOFOLLOW: a link is not read ahead (the run's own step decides what
  // to do with one), and nothing a link points at is ever opened here.
  std::error_code ReadTail(const NativeString& file, FileTail& tail) override {
    int descriptor = -1;
    struct stat status {};
    if (auto error = OpenRegular(file.c_str(), O_RDONLY | O_NOFOLLOW, descriptor, status)) return error;
    tail.stamp = StampOf(status);
    std::error_code error;
    if (HasRoomForTag(tail.stamp.length))
      error = ReadFully(descriptor, tail.stamp.length - static_cast<std::int64_t>(tail.block.size()), tail.block);
    ::close(descriptor);
    return error;
  }

  // The kernel guards a process's table of descriptors with one lock, which
  // every open and close takes: shared with the threads reading ahead, the
  // run's own opens wait for theirs. A table of the thread's own, holding
  // only the standard streams (where a sanitizer's report still goes), has
  // no such wait. SCHED_BATCH keeps a thread that wakes from taking the
  // processor from the run at once; its share of time stays the same, so a
  // cold disk's reads do not starve on a busy machine. A kernel that allows
  // neither leaves the thread as it is, which only costs time.
  void StartReadAheadThread() override {
    (void)::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
    const sched_param priority{};
    (void)::sched_setscheduler(0, SCHED_BATCH, &priority);
  }

  // A dangling link counts: replacing it would still replace a name.
  bool Exists(const NativeString& path) override {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
  }

  std::error_code Flush(const fs::path& folder) override {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return LastError();
    std::error_code error;
    if (::syncfs(descriptor) != 0) error = LastError();
    ::close(descriptor);
    return error;
  }

 private:
  static bool IsRegularAt(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
  }

  // The entry itself, not what a link leads to.
  static bool IsFolderAt(int folder, const char* name) {
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
  }

  // Hidden by its leading dot, so that no listing of the folder takes it for
  // one of the user's files.
  std::error_code CreateTemporary(const fs::path& folder, NativeString& temporary, int& descriptor) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      JoinPath(folder.native(),
               ".zorvint-" + std::to_string(::getpid()) + "-" + std::to_string(nextTemporary_++) + ".part", temporary);
      descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
      if (descriptor >= 0) return {};
      if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  unsigned long nextTemporary_ = 0;
};

}  // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

Text NameToText(const fs::path& name) { return DecodeFileName(name.native()); }

// Either way a name has at most as many characters as bytes, so the text is
// written into room made once.
void NameToText(NativeNameView name, Text& text) {
  text.resize(name.size());
  char32_t* out = text.data();
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Character character = DecodeUtf8At(name, at);
    if (character.length == 0) {
      out = text.data();
      for (char byte : name) *out++ = DecodeCp1251(static_cast<unsigned char>(byte));
      break;
    }
    *out++ = character.code;
    at += character.length;
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
}

fs::path TextToName(const Text& text) { return fs::path(EncodeUtf8(text)); }

void TextToName(const Text& text, NativeString& name) {
  name.resize(text.size() * 4);
  char* end = name.data();
  for (char32_t character : text) end = PutUtf8(character, end);
  name.resize(static_cast<std::size_t>(end - name.data()));
}

// As NameToText reads the name, without building its text: UTF-8 when the
// whole name is valid UTF-8, Windows-1251 otherwise. A name of ASCII only
// is its own UTF-8 either way.
void AppendFoldedName(NativeNameView name, std::string& folded) {
  const std::size_t start = folded.size();
  folded.resize(start + name.size() * kMostFoldedBytesPerUnit);
  char* out = folded.data() + start;
  if (PutFoldedAscii(name, out)) {
    folded.resize(static_cast<std::size_t>(out - folded.data()));
    return;
  }
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Character character = DecodeUtf8At(name, at);
    if (character.length == 0) {
      out = folded.data() + start;
      for (char byte : name) out = PutUtf8(FoldCase(DecodeCp1251(static_cast<unsigned char>(byte))), out);
      break;
    }
    out = PutUtf8(FoldCase(character.code), out);
    at += character.length;
  }
  folded.resize(static_cast<std::size_t>(out - folded.data()));
}

}  // namespace zorvint

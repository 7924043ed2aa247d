// The file layer on POSIX systems: file names are bytes (UTF-8 by
// convention), hidden files start with ".".

#include <dirent.h>
#include <sched.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "run/file_errors.h"
#include "run/file_system.h"
#include "run/name_folding.h"
#include "tag/id3v2_tag.h"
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

FileVersion VersionOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size), Nanoseconds(status.st_mtim), Nanoseconds(status.st_ctim)};
}

constexpr std::string_view kTemporaryStart = ".zorvint-";
constexpr std::string_view kTemporaryEnd = ".part";

// The process id in a temporary copy's name «.zorvint-PID-N.part», or 0
// when the name is no such copy's.
pid_t TemporaryWriter(std::string_view name) {
  if (!name.starts_with(kTemporaryStart) || !name.ends_with(kTemporaryEnd)) return 0;
  name = name.substr(kTemporaryStart.size(), name.size() - kTemporaryStart.size() - kTemporaryEnd.size());
  const std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  long long pid = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9') return 0;
    if (i < dash && (pid = pid * 10 + (name[i] - '0')) > INT_MAX) return 0;
  }
  return static_cast<pid_t>(pid);
}

// A process that is there but not ours to signal is running all the same.
bool IsRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

class PosixOpenFile final : public OpenFile {
 public:
  PosixOpenFile(int descriptor, std::int64_t length, FileVersion version = {})
      : descriptor_(descriptor), length_(length), version_(version) {}
  // A copy: closing it gives it the source's times.
  PosixOpenFile(int descriptor, std::int64_t length, const struct stat& source)
      : descriptor_(descriptor), length_(length), times_{source.st_atim, source.st_mtim}, keepTimes_(true) {}
  ~PosixOpenFile() override {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  PosixOpenFile(const PosixOpenFile&) = delete;
  PosixOpenFile& operator=(const PosixOpenFile&) = delete;

  // Takes another open file in this one's place.
  void Reopen(int descriptor, std::int64_t length, FileVersion version) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
    length_ = length;
    version_ = version;
    keepTimes_ = false;
  }

  std::int64_t LengthWhenOpened() const override { return length_; }
  FileVersion VersionWhenOpened() const override { return version_; }

  std::error_code CurrentLength(std::int64_t& length) override {
    struct stat status {};
    if (::fstat(descriptor_, &status) != 0) return LastError();
    length = static_cast<std::int64_t>(status.st_size);
    return {};
  }

  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return ReadFully(descriptor_, offset, bytes);
  }

  // One byte more is asked for in the same read: a file that grew gives it,
  // and a read of a regular file that stops short of it stopped at the end.
  std::error_code ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    std::uint8_t beyond = 0;
    std::size_t done = 0;
    for (;;) {
      iovec parts[2];
      int count = 0;
      if (done < bytes.size()) parts[count++] = {bytes.data() + done, bytes.size() - done};
      parts[count++] = {&beyond, 1};
      const ssize_t got = ::preadv(descriptor_, parts, count, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return LastError();
      if (got == 0) return done == bytes.size() ? std::error_code() : FileError::UnexpectedEnd;
      done += static_cast<std::size_t>(got);
      if (done > bytes.size()) return FileError::LengthChanged;
      if (done == bytes.size()) return {};
    }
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
    // After the tag was written, the last change to the copy. A file system
    // that keeps no times (or refuses) costs only a new copy next --update.
    if (keepTimes_) ::futimens(descriptor, times_);
    // After a failed close the descriptor is gone all the same (Linux), so it
    // is never closed twice.
    if (::close(descriptor) != 0) return LastError();
    return {};
  }

 private:
  int descriptor_;
  std::int64_t length_;
  FileVersion version_;
  struct timespec times_[2] = {};
  bool keepTimes_ = false;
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
// With hidden, the hidden ones as well.
template <typename Take>
std::error_code ReadFolder(const fs::path& folder, Take take, bool hidden = false) {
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
    if (hidden || entry->d_name[0] != '.') take(::dirfd(directory), *entry);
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

  // A link is never followed for writing: from a folder that others can
  // write to, it could lead to any file the run's user may change. One that
  // leads to no ordinary file fails as that file would.
  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    int descriptor = -1;
    struct stat status {};
    if (auto error = OpenRegular(file.c_str(), O_RDWR | O_NOFOLLOW, descriptor, status)) {
      struct stat entry {};
      if (error != std::errc::too_many_symbolic_link_levels || ::lstat(file.c_str(), &entry) != 0 ||
          !S_ISLNK(entry.st_mode))
        return error;
      if (::stat(file.c_str(), &entry) != 0) return LastError();
      return S_ISREG(entry.st_mode) ? std::error_code(FileError::IsLink) : std::error_code(FileError::NotRegularFile);
    }
    const auto length = static_cast<std::int64_t>(status.st_size);
    if (auto* earlier = dynamic_cast<PosixOpenFile*>(opened.get()))
      earlier->Reopen(descriptor, length, VersionOf(status));
    else
      opened = std::make_unique<PosixOpenFile>(descriptor, length, VersionOf(status));
    return {};
  }

  std::error_code CopyToTemporary(const NativeString& source, const fs::path& folder, NativeString& temporary,
                                  std::unique_ptr<OpenFile>& opened) override {
    int from = -1;
    struct stat status {};
    if (auto error = OpenRegular(source.c_str(), O_RDONLY, from, status)) return error;
    int to = -1;
    // The copy may be read by no one who could not read the source; the
    // umask narrows it further, as for any new file.
    if (auto error = CreateTemporary(folder, status.st_mode & 0777, temporary, to)) {
      ::close(from);
      return error;
    }
    std::int64_t copied = 0;
    auto error = CopyContents(from, to, static_cast<std::int64_t>(status.st_size), copied);
    struct stat after {};
    if (!error && ::fstat(from, &after) != 0) error = LastError();
    if (!error && (copied != status.st_size || after.st_size != status.st_size)) error = FileError::LengthChanged;
    ::close(from);
    if (error) {
      ::close(to);
      ::unlink(temporary.c_str());
      return error;
    }
    opened = std::make_unique<PosixOpenFile>(to, copied, status);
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

  std::error_code Identify(const NativeString& path, FileKey& key) override {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return LastError();
    key = {};
    key.device = static_cast<std::uint64_t>(status.st_dev);
    static_assert(sizeof status.st_ino <= sizeof key.number);
    std::memcpy(key.number.data(), &status.st_ino, sizeof status.st_ino);
    return {};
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
    opened = std::make_unique<PosixOpenFile>(descriptor, static_cast<std::int64_t>(status.st_size), VersionOf(status));
    return {};
  }

  // O_NOFOLLOW: a link is not read ahead (the run's own step decides what
  // to do with one), and nothing a link points at is ever opened here.
  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
    int descriptor = -1;
    struct stat status {};
    if (auto error = OpenRegular(file.c_str(), O_RDONLY | O_NOFOLLOW, descriptor, status)) return error;
    tail.version = VersionOf(status);
    std::error_code error;
    if (head) {
      std::array<std::uint8_t, id3v2::kHeaderSize> bytes;
      error = ReadFully(descriptor, 0, std::span(bytes).first(std::min<std::size_t>(bytes.size(), tail.version.length)));
    }
    if (!error && HasRoomForTag(tail.version.length))
      error = ReadFully(descriptor, tail.version.length - static_cast<std::int64_t>(tail.block.size()), tail.block);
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
  // ThreadSanitizer follows descriptors as one table per process and would
  // take two threads' own descriptors of one number for one file.
  void StartReadAheadThread() override {
#ifndef __SANITIZE_THREAD__
    (void)::close_range(3, ~0U, CLOSE_RANGE_UNSHARE);
#endif
    const sched_param priority{};
    (void)::sched_setscheduler(0, SCHED_BATCH, &priority);
  }

  std::error_code Stamp(const NativeString& file, FileStamp& stamp) override {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return LastError();
    if (!S_ISREG(status.st_mode)) return FileError::NotRegularFile;
    stamp.length = static_cast<std::int64_t>(status.st_size);
    stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * kTicksPerSecond + status.st_mtim.tv_nsec / 100;
    return {};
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

  std::error_code FileSystemOf(const fs::path& folder, std::uint64_t& id) override {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return LastError();
    id = static_cast<std::uint64_t>(status.st_dev);
    return {};
  }

  // A writer holds a lock on its temporary copy while it writes, and its
  // process id is in the name: a copy whose writer has gone and that no one
  // holds locked (a writer on another machine sharing the folder) is a
  // leftover.
  std::error_code RemoveLeftTemporaries(const fs::path& folder, std::size_t& removed) override {
    removed = 0;
    return ReadFolder(folder, [&](int directory, const dirent& entry) {
      const pid_t writer = TemporaryWriter(entry.d_name);
      if (writer <= 0 || writer == ::getpid() || IsRunning(writer)) return;
      const int descriptor =
          ::openat(directory, entry.d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
      if (descriptor < 0) return;
      struct stat status {};
      if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &status) == 0 &&
          S_ISREG(status.st_mode) && ::unlinkat(directory, entry.d_name, 0) == 0)
        ++removed;
      ::close(descriptor);
    }, true);
  }

  // As the system itself decides for this process: by the effective ids, so
  // that a run as root is told what root may do.
  // A link to a file fails as OpenForUpdate fails it; a link to a folder is
  // the folder that files are made in.
  std::error_code CheckWriteAccess(const NativeString& path) override {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return LastError();
    struct stat entry {};
    if (S_ISREG(status.st_mode) && ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode))
      return FileError::IsLink;
    const int wanted = S_ISDIR(status.st_mode) ? W_OK | X_OK : W_OK;
    if (::faccessat(AT_FDCWD, path.c_str(), wanted, AT_EACCESS) != 0) return LastError();
    return {};
  }

  std::error_code CheckNewName(const NativeString& path) override {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameLength = path.size() - (slash == NativeString::npos ? 0 : slash + 1);
    // The folder may not be there yet (a dry run's); the nearest one above
    // it that is tells the limit.
    fs::path folder = slash == NativeString::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    long limit = -1;
    for (;;) {
      errno = 0;
      limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
      if (limit >= 0 || errno == 0) break;
      if (errno != ENOENT || !folder.has_relative_path() || folder == ".") return LastError();
      // Above «out», a relative path, is the current folder.
      folder = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    }
    if ((limit > 0 && nameLength > static_cast<std::size_t>(limit)) || path.size() >= PATH_MAX)
      return std::make_error_code(std::errc::filename_too_long);
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return {};
    if (S_ISDIR(status.st_mode)) return std::make_error_code(std::errc::is_a_directory);
    if (MayNotReplaceInStickyFolder(folder, status))
      return std::make_error_code(std::errc::operation_not_permitted);
    return {};
  }

 private:
  // In a shared folder such as /tmp (sticky bit) rename may not replace
  // another user's file; access(2) does not ask this, so it is asked here.
  // Root stands for the privilege (CAP_FOWNER) that lifts the rule.
  static bool MayNotReplaceInStickyFolder(const fs::path& folder, const struct stat& existing) {
    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0 || (folderStatus.st_mode & S_ISVTX) == 0) return false;
    const uid_t self = ::geteuid();
    return self != 0 && self != existing.st_uid && self != folderStatus.st_uid;
  }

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
  std::error_code CreateTemporary(const fs::path& folder, mode_t mode, NativeString& temporary, int& descriptor) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      JoinPath(folder.native(),
               ".zorvint-" + std::to_string(::getpid()) + "-" + std::to_string(nextTemporary_++) + ".part", temporary);
      descriptor = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
      // Held while the copy is open, so that no other run takes it for a
      // leftover; a file system without locks still has the process id.
      if (descriptor >= 0) {
        ::flock(descriptor, LOCK_EX | LOCK_NB);
        return {};
      }
      if (errno != EEXIST) return LastError();
    }
    return std::make_error_code(std::errc::file_exists);
  }

  unsigned long nextTemporary_ = 0;
};

}  // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem() { return std::make_unique<PosixFileSystem>(); }

Text NameToText(const fs::path& name) { return DecodeFileName(name.native()); }

void NameToText(NativeNameView name, Text& text) { DecodeFileName(name, text); }

fs::path TextToName(const Text& text) { return fs::path(EncodeUtf8(text)); }

void TextToName(const Text& text, NativeString& name) { EncodeUtf8(text, name); }

// As NameToText reads the name, without building its text.
void AppendFoldedName(NativeNameView name, std::string& folded) {
  AppendFolded(name, folded, [&](auto restart, auto put) { ForEachFileNameCharacter(name, restart, put); });
}

}  // namespace zorvint

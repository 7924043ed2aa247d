// The file layer on Windows: names are UTF-16 and go through the wide API
// only, so a name with letters outside the 8-bit code page works as well as
// any; hidden and system files are marked by attributes, not by a leading
// dot. Errors are Win32 codes in std::system_category(), which maps them to
// the portable std::errc conditions the run compares against.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/file_errors.h"
#include "run/file_system.h"
#include "run/name_folding.h"
#include "run/windows_long_path.h"
#include "tag/id3v2_tag.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

std::error_code Win32Error(DWORD code) { return {static_cast<int>(code), std::system_category()}; }
std::error_code LastError() { return Win32Error(::GetLastError()); }

// ReadFile and WriteFile take 32-bit counts; this keeps each call well inside.
constexpr DWORD kMaxTransfer = DWORD{1} << 30;
constexpr int kTemporaryNameAttempts = 100;
// The longest name one NTFS or FAT folder entry can hold, in UTF-16 units.
constexpr std::size_t kMaxNameLength = 255;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  Handle& operator=(Handle&& other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

OVERLAPPED AtOffset(std::int64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset));
  position.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  return position;
}

std::int64_t LengthOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
}

std::int64_t TicksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

// The record holds no change time of its own; the last write stands for
// both.
FileVersion VersionOf(const BY_HANDLE_FILE_INFORMATION& info) {
  const std::int64_t written = TicksOf(info.ftLastWriteTime);
  return {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow, LengthOf(info),
          written, written};
}

// Whatever was written to the file is put onto the device when it is
// closed: Windows offers no cheap flush of a whole volume to a user who is no
// administrator, but FlushFileBuffers flushes one file's data whichever
// handle wrote it, the copy's CopyFileW included.
class WindowsOpenFile final : public OpenFile {
 public:
  WindowsOpenFile(Handle handle, std::int64_t length, bool written, FileVersion version = {})
      : handle_(std::move(handle)), length_(length), written_(written), version_(version) {}

  // Takes another open file in this one's place; the earlier handle, if it
  // is still open, goes with the argument.
  void Reopen(Handle handle, std::int64_t length, bool written, FileVersion version) {
    handle_ = std::move(handle);
    length_ = length;
    written_ = written;
    version_ = version;
    keepWriteTime_ = false;
  }

  // A copy: CopyFileW gave it the source's time, which the tag's write
  // would replace; closing puts it back.
  void KeepWriteTime(const FILETIME& time) {
    writeTime_ = time;
    keepWriteTime_ = true;
  }

  std::int64_t LengthWhenOpened() const override { return length_; }
  FileVersion VersionWhenOpened() const override { return version_; }

  std::error_code CurrentLength(std::int64_t& length) override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_.get(), &size)) return LastError();
    length = size.QuadPart;
    return {};
  }

  // The offsets travel in OVERLAPPED, so every transfer says where it goes
  // and none depends on the file pointer.
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kMaxTransfer));
      OVERLAPPED position = AtOffset(offset + static_cast<std::int64_t>(done));
      DWORD count = 0;
      if (!::ReadFile(handle_.get(), bytes.data() + done, wanted, &count, &position)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_HANDLE_EOF) return FileError::UnexpectedEnd;
        return Win32Error(error);
      }
      if (count == 0) return FileError::UnexpectedEnd;
      done += count;
    }
    return {};
  }

  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
    std::size_t done = 0;
    while (done < bytes.size()) {
      const auto wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, kMaxTransfer));
      OVERLAPPED position = AtOffset(offset + static_cast<std::int64_t>(done));
      DWORD count = 0;
      written_ = true;
      if (!::WriteFile(handle_.get(), bytes.data() + done, wanted, &count, &position)) return LastError();
      if (count == 0) return std::make_error_code(std::errc::no_space_on_device);
      done += count;
    }
    return {};
  }

  std::error_code Truncate(std::int64_t length) override {
    LARGE_INTEGER position;
    position.QuadPart = length;
    written_ = true;
    if (!::SetFilePointerEx(handle_.get(), position, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle_.get()))
      return LastError();
    return {};
  }

  std::error_code Close() override {
    std::error_code error;
    // A file system that refuses costs only a new copy next --update.
    if (keepWriteTime_) ::SetFileTime(handle_.get(), nullptr, nullptr, &writeTime_);
    if (written_ && !::FlushFileBuffers(handle_.get())) error = LastError();
    if (!::CloseHandle(handle_.release()) && !error) error = LastError();
    return error;
  }

 private:
  Handle handle_;
  std::int64_t length_;
  bool written_;
  FileVersion version_;
  FILETIME writeTime_{};
  bool keepWriteTime_ = false;
};

// Opens what a path leads to, links followed, folders included.
std::error_code OpenAnything(const NativeString& path, Handle& handle) {
  handle = Handle(::CreateFileW(ApiPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                nullptr));
  if (!handle.valid()) return LastError();
  return {};
}

bool IsFolder(const fs::path& path) {
  const DWORD attributes = ::GetFileAttributesW(ApiPath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A file on a disk: no folder, and none of the devices ("NUL", "COM1") or
// pipes that a name can also lead to.
std::error_code CheckRegular(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) {
  if (::GetFileType(handle) != FILE_TYPE_DISK) return FileError::NotRegularFile;
  if (!::GetFileInformationByHandle(handle, &info)) return LastError();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileError::NotRegularFile;
  return {};
}

// Opens an existing ordinary file and refuses anything else once it is open,
// so a name that changed since the listing is told as such.
std::error_code OpenRegular(const NativeString& file, DWORD access, DWORD share, Handle& handle,
                            BY_HANDLE_FILE_INFORMATION& info, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  handle = Handle(::CreateFileW(ApiPath(file).c_str(), access, share, nullptr, OPEN_EXISTING, flags, nullptr));
  if (!handle.valid()) {
    const DWORD error = ::GetLastError();
    // A folder cannot be opened as a file, and Windows says only "access
    // denied", as it does for a read-only file.
    if (error == ERROR_ACCESS_DENIED && IsFolder(file)) return FileError::NotRegularFile;
    return Win32Error(error);
  }
  if (auto error = CheckRegular(handle.get(), info)) {
    handle = Handle();
    return error;
  }
  // Windows refuses to open a read-only file for writing; Wine leaves that to
  // the Unix file modes, which do not stop root. This holds either way.
  if ((access & GENERIC_WRITE) != 0 && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    handle = Handle();
    return Win32Error(ERROR_ACCESS_DENIED);
  }
  return {};
}

bool IsRegularFile(const fs::path& path) {
  Handle handle;
  BY_HANDLE_FILE_INFORMATION info;
  return !OpenAnything(path, handle) && !CheckRegular(handle.get(), info);
}

// Windows tells a name that does not fit a folder entry, or a path past
// what even the extended-length form takes, as a file or path not found or
// an invalid name; this tells it as a name too long, which is what it is. A
// path past the classic limit of 260 is no such reason: ApiPath lifts it.
std::error_code NameError(DWORD error, const NativeString& path) {
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
      error == ERROR_FILENAME_EXCED_RANGE) {
    const std::wstring& text = path;
    const std::size_t nameStart = text.find_last_of(L"\\/") + 1;
    if (text.size() >= kMostPathUnits || text.size() - nameStart > kMaxNameLength)
      return Win32Error(ERROR_FILENAME_EXCED_RANGE);
  }
  return Win32Error(error);
}

// Identifies a file by its volume and its number on that volume. The 128-bit
// number is the one ReFS keeps unique; older systems give only the 64-bit one.
std::error_code IdentifyOpen(HANDLE handle, FileKey& key) {
  key = {};
  FILE_ID_INFO id;
  if (::GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    key.device = id.VolumeSerialNumber;
    static_assert(sizeof id.FileId.Identifier == sizeof key.number);
    std::memcpy(key.number.data(), id.FileId.Identifier, key.number.size());
    return {};
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!::GetFileInformationByHandle(handle, &info)) return LastError();
  key.device = info.dwVolumeSerialNumber;
  const std::uint64_t index = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  std::memcpy(key.number.data(), &index, sizeof index);
  return {};
}

std::error_code IdentifyPath(const NativeString& path, FileKey& key) {
  Handle handle;
  if (auto error = OpenAnything(path, handle)) return error;
  return IdentifyOpen(handle.get(), key);
}

// Whether the entry itself is a symbolic link or a junction.
bool IsNameSurrogate(const NativeString& path) {
  Handle handle(::CreateFileW(ApiPath(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return handle.valid() && ::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag) &&
         (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(tag.ReparseTag);
}

// Opens the file for reading and writing without following a link: a
// symbolic link or junction (a name surrogate) is refused; any other reparse
// point (a deduplicated or cloud file) is the file itself, opened again
// through it, and refused if the name meanwhile leads to another file.
std::error_code OpenForWritingNoLink(const NativeString& file, Handle& handle, BY_HANDLE_FILE_INFORMATION& info) {
  constexpr DWORD kAccess = GENERIC_READ | GENERIC_WRITE;
  // Others may read the file meanwhile, but no one else writes it.
  if (auto error = OpenRegular(file, kAccess, FILE_SHARE_READ, handle, info,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT))
    return error;
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return {};
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &tag, sizeof tag)) return LastError();
  if (IsReparseTagNameSurrogate(tag.ReparseTag)) {
    handle = Handle();
    return FileError::IsLink;
  }
  FileKey point, opened;
  if (auto error = IdentifyOpen(handle.get(), point)) return error;
  handle = Handle();
  if (auto error = OpenRegular(file, kAccess, FILE_SHARE_READ, handle, info)) return error;
  if (auto error = IdentifyOpen(handle.get(), opened)) return error;
  if (opened != point) {
    handle = Handle();
    return FileError::IsLink;
  }
  return {};
}

// The process id in a temporary copy's name «.zorvint-PID-N.part», or 0.
DWORD TemporaryWriter(std::wstring_view name) {
  constexpr std::wstring_view start = L".zorvint-";
  if (!name.starts_with(start)) return 0;
  std::uint64_t pid = 0;
  std::size_t at = start.size();
  for (; at < name.size() && name[at] >= L'0' && name[at] <= L'9'; ++at)
    if ((pid = pid * 10 + static_cast<std::uint64_t>(name[at] - L'0')) > 0xFFFFFFFFu) return 0;
  if (at == start.size() || at >= name.size() || name[at] != L'-') return 0;
  return static_cast<DWORD>(pid);
}

bool IsRunning(DWORD pid) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

// Whether the file's access list grants this process the access, as the
// system would decide on opening it. Where the system cannot be asked, the
// answer is yes: the real run then learns the truth.
bool AccessAllowed(const NativeString& path, DWORD access) {
  constexpr SECURITY_INFORMATION kWanted =
      OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
  DWORD needed = 0;
  ::GetFileSecurityW(ApiPath(path).c_str(), kWanted, nullptr, 0, &needed);
  if (needed == 0) return true;
  std::vector<std::uint8_t> descriptor(needed);
  if (!::GetFileSecurityW(ApiPath(path).c_str(), kWanted, descriptor.data(), needed, &needed)) return true;
  HANDLE process = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process)) return true;
  HANDLE token = nullptr;
  const bool duplicated = ::DuplicateToken(process, SecurityImpersonation, &token);
  ::CloseHandle(process);
  if (!duplicated) return true;
  GENERIC_MAPPING mapping{FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
  ::MapGenericMask(&access, &mapping);
  PRIVILEGE_SET privileges{};
  DWORD privilegesSize = sizeof privileges;
  DWORD granted = 0;
  BOOL allowed = TRUE;
  const bool asked = ::AccessCheck(descriptor.data(), token, access, &mapping, &privileges, &privilegesSize, &granted,
                                   &allowed);
  ::CloseHandle(token);
  return !asked || allowed;
}

class WindowsFileSystem final : public FileSystem {
 public:
  std::error_code CheckFolder(const fs::path& folder) override {
    Handle handle;
    if (auto error = OpenAnything(folder, handle)) return error;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle.get(), &info)) return LastError();
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      return std::make_error_code(std::errc::not_a_directory);
    return {};
  }

  std::error_code ListFiles(const fs::path& folder, NameList& names) override {
    names.Clear();
    return ReadFolder(folder, FindExSearchNameMatch, [&](const WIN32_FIND_DATAW& entry) {
      if (IsListed(folder, entry)) names.Add(entry.cFileName);
    });
  }

  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    Handle handle;
    BY_HANDLE_FILE_INFORMATION info;
    if (auto error = OpenForWritingNoLink(file, handle, info)) return error;
    if (auto* earlier = dynamic_cast<WindowsOpenFile*>(opened.get()))
      earlier->Reopen(std::move(handle), LengthOf(info), false, VersionOf(info));
    else
      opened = std::make_unique<WindowsOpenFile>(std::move(handle), LengthOf(info), false, VersionOf(info));
    return {};
  }

  // CopyFileW copies the way the system does (on a share without the data
  // passing through this machine); then the copy is opened for its tag.
  std::error_code CopyToTemporary(const NativeString& source, const fs::path& folder, NativeString& temporary,
                                  std::unique_ptr<OpenFile>& opened) override {
    std::int64_t sourceLength = 0;
    {
      Handle check;
      BY_HANDLE_FILE_INFORMATION info;
      if (auto error = OpenRegular(source, FILE_READ_ATTRIBUTES, kShareAll, check, info)) return error;
      sourceLength = LengthOf(info);
    }
    if (auto error = CopyToNewName(source, folder, temporary)) return error;

    // The copy takes the source's attributes; a read-only one could neither
    // be recoded nor replaced by the next run's copy.
    const DWORD attributes = ::GetFileAttributesW(ApiPath(temporary).c_str());
    std::error_code error;
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        ((attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
         !::SetFileAttributesW(ApiPath(temporary).c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})))
      error = LastError();
    Handle handle;
    BY_HANDLE_FILE_INFORMATION info;
    if (!error) error = OpenRegular(temporary, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, handle, info);
    // A source still being written gives a copy of some moment of it.
    if (!error && LengthOf(info) != sourceLength) error = FileError::LengthChanged;
    if (error) {
      handle = Handle();
      ::DeleteFileW(ApiPath(temporary).c_str());
      return error;
    }
    auto copy = std::make_unique<WindowsOpenFile>(std::move(handle), LengthOf(info), true);
    copy->KeepWriteTime(info.ftLastWriteTime);
    opened = std::move(copy);
    return {};
  }

  std::error_code Replace(const NativeString& from, const NativeString& to) override {
    // Write-through, so that the new name is on the device with the data.
    if (!::MoveFileExW(ApiPath(from).c_str(), ApiPath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return NameError(::GetLastError(), to);
    return {};
  }

  std::error_code Remove(const NativeString& file) override {
    if (!::DeleteFileW(ApiPath(file).c_str())) return LastError();
    return {};
  }

  bool SameFile(const NativeString& first, const NativeString& second) override {
    FileKey a, b;
    return !IdentifyPath(first, a) && !IdentifyPath(second, b) && a == b;
  }

  std::error_code Identify(const NativeString& path, FileKey& key) override { return IdentifyPath(path, key); }

  std::error_code ListFolders(const fs::path& folder, std::vector<fs::path>& names) override {
    names.clear();
    return ReadFolder(folder, FindExSearchLimitToDirectories, [&](const WIN32_FIND_DATAW& entry) {
      if (IsListedFolder(entry)) names.emplace_back(entry.cFileName);
    });
  }

  std::error_code CreateFolder(const fs::path& folder) override {
    if (::CreateDirectoryW(ApiPath(folder).c_str(), nullptr)) return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return CheckFolder(folder);
    return NameError(error, folder.native());
  }

  std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
    Handle handle;
    BY_HANDLE_FILE_INFORMATION info;
    if (auto error = OpenRegular(file, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, handle, info)) return error;
    opened = std::make_unique<WindowsOpenFile>(std::move(handle), LengthOf(info), false, VersionOf(info));
    return {};
  }

  // A reparse point is opened as itself and refused, so that a link is not
  // read ahead and nothing it points at is opened here. Sharing everything,
  // a read ahead never keeps the run from opening a file.
  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
    Handle handle(::CreateFileW(ApiPath(file).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!handle.valid()) return LastError();
    BY_HANDLE_FILE_INFORMATION info;
    if (auto error = CheckRegular(handle.get(), info)) return error;
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return FileError::NotRegularFile;
    tail.version = VersionOf(info);
    WindowsOpenFile reader(std::move(handle), tail.version.length, false);
    std::error_code error;
    if (head) {
      std::array<std::uint8_t, id3v2::kHeaderSize> bytes;
      error = reader.ReadAt(0, std::span(bytes).first(std::min<std::size_t>(bytes.size(), tail.version.length)));
    }
    if (!error && HasRoomForTag(tail.version.length))
      error = reader.ReadAt(tail.version.length - static_cast<std::int64_t>(tail.block.size()), tail.block);
    const std::error_code closeError = reader.Close();
    return error ? error : closeError;
  }

  bool Exists(const NativeString& path) override {
    return ::GetFileAttributesW(ApiPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::error_code Stamp(const NativeString& file, FileStamp& stamp) override {
    Handle handle;
    BY_HANDLE_FILE_INFORMATION info;
    if (auto error = OpenRegular(file, FILE_READ_ATTRIBUTES, kShareAll, handle, info)) return error;
    stamp.length = LengthOf(info);
    const auto ticks = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
    stamp.modified = static_cast<std::int64_t>(ticks);
    return {};
  }

  // Each written file was flushed as it was closed.
  std::error_code Flush(const fs::path&) override { return {}; }

  std::error_code FileSystemOf(const fs::path& folder, std::uint64_t& id) override {
    Handle handle;
    if (auto error = OpenAnything(folder, handle)) return error;
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(handle.get(), &info)) return LastError();
    id = info.dwVolumeSerialNumber;
    return {};
  }

  // A copy still open by its writer cannot be deleted (it is not opened to
  // share deleting), so only one whose process has ended is a leftover.
  std::error_code RemoveLeftTemporaries(const fs::path& folder, std::size_t& removed) override {
    removed = 0;
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(ApiPath(JoinPath(folder, L".zorvint-*.part")).c_str(), FindExInfoBasic,
                                             &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND ? std::error_code{} : Win32Error(error);
    }
    do {
      const DWORD writer = TemporaryWriter(entry.cFileName);
      if (writer == 0 || writer == ::GetCurrentProcessId() || IsRunning(writer)) continue;
      if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) continue;
      if (::DeleteFileW(ApiPath(JoinPath(folder, entry.cFileName)).c_str())) ++removed;
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
    return {};
  }

  std::error_code CheckWriteAccess(const NativeString& path) override {
    const DWORD attributes = ::GetFileAttributesW(ApiPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // A link to a file is never opened for writing, and a link to a folder
    // is the folder that files are made in.
    if (!folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsNameSurrogate(path)) return FileError::IsLink;
    // A folder's read-only attribute does not keep files out of it.
    if (!folder && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return Win32Error(ERROR_ACCESS_DENIED);
    if (!AccessAllowed(path, folder ? FILE_ADD_FILE : FILE_WRITE_DATA)) return Win32Error(ERROR_ACCESS_DENIED);
    return {};
  }

  std::error_code CheckNewName(const NativeString& path) override {
    const std::size_t nameStart = path.find_last_of(L"\\/") + 1;
    if (path.size() - nameStart > kMaxNameLength) return Win32Error(ERROR_FILENAME_EXCED_RANGE);
    // MoveFileExW onto a folder says no more than "access denied".
    if (IsFolder(path)) return Win32Error(ERROR_ACCESS_DENIED);
    return {};
  }

 private:
  // Hands every entry of the folder, "." and ".." included, to take. Limiting
  // the search to folders is a hint that file systems may ignore.
  template <typename Take>
  std::error_code ReadFolder(const fs::path& folder, FINDEX_SEARCH_OPS limit, Take take) {
    WIN32_FIND_DATAW entry;
    const HANDLE search = ::FindFirstFileExW(ApiPath(JoinPath(folder, L"*")).c_str(), FindExInfoBasic, &entry, limit,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
      const DWORD error = ::GetLastError();
      // Only the empty root folder of a drive has not even "." to find.
      if (error == ERROR_FILE_NOT_FOUND) return CheckFolder(folder);
      return Win32Error(error);
    }
    do {
      take(entry);
    } while (::FindNextFileW(search, &entry));
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES) return Win32Error(error);
    return {};
  }

  // Folders, hidden and system files are left out; read-only and archive
  // files are ordinary. A link counts as what it leads to: a file that is
  // there, not a folder and not nothing.
  static bool IsListed(const fs::path& folder, const WIN32_FIND_DATAW& entry) {
    constexpr DWORD kLeftOut =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE;
    if ((entry.dwFileAttributes & kLeftOut) != 0) return false;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    return IsRegularFile(JoinPath(folder, entry.cFileName));
  }

  // Hidden and system folders are left out, and so is every reparse point
  // (links and junctions), so a walk never loops.
  static bool IsListedFolder(const WIN32_FIND_DATAW& entry) {
    constexpr DWORD kLeftOut = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || (entry.dwFileAttributes & kLeftOut) != 0)
      return false;
    const std::wstring_view name = entry.cFileName;
    return name != L"." && name != L"..";
  }

  // The copy gets a name no one else uses: CopyFileW refuses to overwrite,
  // so a name that exists is only skipped.
  std::error_code CopyToNewName(const NativeString& source, const fs::path& folder, NativeString& temporary) {
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      JoinPath(folder.native(),
               L".zorvint-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(nextTemporary_++) +
                   L".part",
               temporary);
      if (::CopyFileW(ApiPath(source).c_str(), ApiPath(temporary).c_str(), TRUE)) return {};
      const DWORD error = ::GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
        // CopyFileW removes a copy it could not finish; this makes sure.
        ::DeleteFileW(ApiPath(temporary).c_str());
        return NameError(error, temporary);
      }
    }
    return Win32Error(ERROR_FILE_EXISTS);
  }

  unsigned long nextTemporary_ = 0;
};

}  // namespace

std::unique_ptr<FileSystem> MakeNativeFileSystem() { return std::make_unique<WindowsFileSystem>(); }

// A surrogate without its partner stays a character of its own, so the name
// comes back unchanged from TextToName.
void NameToText(NativeNameView units, Text& text) {
  text.clear();
  ForEachUtf16Character(units, [&](char32_t code) { text.push_back(code); });
}

Text NameToText(const fs::path& name) {
  Text text;
  NameToText(name.native(), text);
  return text;
}

// As NameToText reads the name, without building its text.
void AppendFoldedName(NativeNameView name, std::string& folded) {
  AppendFolded(name, folded, [&](auto /*restart*/, auto put) { ForEachUtf16Character(name, put); });
}

fs::path TextToName(const Text& text) {
  std::wstring units;
  TextToName(text, units);
  return fs::path(std::move(units));
}

void TextToName(const Text& text, NativeString& units) {
  units.clear();
  AppendUtf16(text, units);
}

}  // namespace zorvint

#pragma once

// The file layer: the few file-system operations a run needs, behind one
// interface so that a test can wrap them and make any of them fail.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "run/file_errors.h"
#include "run/name_list.h"
#include "tag/block_file.h"
#include "tag/tag_block.h"
#include "translit/text.h"

namespace zorvint {

// Which file, at which length and last change, as one open of it learns at
// no extra cost: enough to tell that bytes read at one open still hold at a
// later one. A file replaced under its name, grown, cut or written to since
// is another version.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::int64_t length = -1;  // -1 when the layer cannot tell
  // The last change of the bytes and of the file's record, in the platform's
  // own units; a record change (a rename, new permissions) counts too, since
  // a timestamp alone can be set back.
  std::int64_t modified = 0;
  std::int64_t changed = 0;

  bool Known() const { return length >= 0; }
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// What a read ahead of a file learned: its version and, when it has room
// for one, its last kTagBlockSize bytes.
struct FileTail {
  FileVersion version;
  TagBytes block{};
};

// A file open for reading and writing. Closing it is checked; a file that is
// destroyed while still open is closed without a check.
class OpenFile : public BlockFile {
 public:
  // The file's length in bytes when it was opened (or, for a copy, when the
  // copy was complete).
  virtual std::int64_t LengthWhenOpened() const = 0;
  // The file's version when it was opened; not known unless the layer says.
  virtual FileVersion VersionWhenOpened() const { return {}; }
  // The file's length now, as the file system tells it: a file that others
  // still write to is not the one whose block was read.
  virtual std::error_code CurrentLength(std::int64_t& length) = 0;
  // Reads bytes at offset, which are to be the file's last: a file that ends
  // before them gives FileError::UnexpectedEnd, one that goes on past them
  // (it grew since) FileError::LengthChanged. So the read of a block right
  // before it is written tells that the file's length is still as it was; a
  // layer that can ask for one byte more in the same read makes it one call.
  virtual std::error_code ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes);
  virtual std::error_code Truncate(std::int64_t length) = 0;
  virtual std::error_code Close() = 0;
};

inline std::error_code OpenFile::ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes) {
  if (auto error = ReadAt(offset, bytes)) return error;
  std::int64_t length = 0;
  if (auto error = CurrentLength(length)) return error;
  if (length != offset + static_cast<std::int64_t>(bytes.size())) return FileError::LengthChanged;
  return {};
}

// What tells a file or folder from every other on the machine: its device
// (or volume) and its number there.
struct FileKey {
  std::uint64_t device = 0;
  std::array<std::uint8_t, 16> number{};
  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

// What --update compares: a file's length, and when its contents last
// changed, in tenths of microseconds (Windows' FILETIME unit) since an
// epoch of the platform's own.
inline constexpr std::int64_t kTicksPerSecond = 10'000'000;
struct FileStamp {
  std::int64_t length = 0;
  std::int64_t modified = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Empty when the path names an existing folder.
  virtual std::error_code CheckFolder(const std::filesystem::path& folder) = 0;
  // The names of the folder's ordinary files, in no particular order.
  // Folders, hidden files and special files are left out.
  virtual std::error_code ListFiles(const std::filesystem::path& folder, NameList& names) = 0;
  // Opens an existing ordinary file; never creates or truncates it, and never
  // opens a symbolic link (FileError::IsLink), wherever it leads. The path
  // is the run's own buffer, reused from file to file; likewise a file that
  // this layer opened before and that is closed now may come back in opened
  // to be reused, so that a run allocates no file object per file.
  virtual std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) = 0;
  // Copies source (a link is read through) into a new file of a temporary
  // name inside folder and leaves that file open. The copy's permissions are
  // at most the source's. A source whose length changed while it was copied
  // fails with FileError::LengthChanged. On failure nothing of the copy
  // remains. Closing the copy gives it the source's modification time, as
  // "cp -p" does.
  virtual std::error_code CopyToTemporary(const NativeString& source, const std::filesystem::path& folder,
                                          NativeString& temporary, std::unique_ptr<OpenFile>& opened) = 0;
  // Renames from to to, replacing a file of that name in one step.
  virtual std::error_code Replace(const NativeString& from, const NativeString& to) = 0;
  virtual std::error_code Remove(const NativeString& file) = 0;
  // Whether both paths exist and name the same file or folder.
  virtual bool SameFile(const NativeString& first, const NativeString& second) = 0;
  // The key of what the path leads to, links followed.
  virtual std::error_code Identify(const NativeString& path, FileKey& key) = 0;

  // For a walk over a tree of folders.
  // The names of the folder's subfolders, in no particular order. Hidden
  // folders and links to folders are left out, so a walk never loops.
  virtual std::error_code ListFolders(const std::filesystem::path& folder,
                                      std::vector<std::filesystem::path>& names) = 0;
  // Creates one folder; a folder that is there already is no error.
  virtual std::error_code CreateFolder(const std::filesystem::path& folder) = 0;
  // Opens an existing ordinary file for reading only.
  virtual std::error_code OpenForReading(const NativeString& file, std::unique_ptr<OpenFile>& opened) = 0;

  // Opens an existing ordinary file for reading only, without following a
  // link, and reads its version and its last block into tail; with head, its
  // first bytes too, where an ID3v2 tag begins, for nothing but the cache: the
  // step's read of that tag then finds them there. The read-ahead's
  // threads call it while the run's own thread goes on with the other
  // operations, so it must touch nothing those change. A layer that cannot
  // read ahead says so with an error; the run then reads each file at its
  // own step, as it does after any failure here.
  virtual std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) {
    (void)file;
    (void)head;
    (void)tail;
    return std::make_error_code(std::errc::operation_not_supported);
  }
  // Called once on each of the read-ahead's threads, before its first
  // ReadTail: the layer may give the thread what it needs for itself.
  virtual void StartReadAheadThread() {}

  // Whether the path names anything at all. On a file system that folds case
  // this is true for every spelling of an existing name, even where SameFile
  // cannot tell that two spellings are one file.
  virtual bool Exists(const NativeString& path) = 0;
  // Puts everything written on the file system that holds folder onto the
  // device, so that a stick pulled afterwards holds the whole result.
  virtual std::error_code Flush(const std::filesystem::path& folder) = 0;
  // The length and modification time of an ordinary file (a link counts as
  // what it leads to).
  virtual std::error_code Stamp(const NativeString& file, FileStamp& stamp) = 0;
  // A number that tells file systems (devices) apart: folders that share it
  // are flushed by one Flush.
  virtual std::error_code FileSystemOf(const std::filesystem::path& folder, std::uint64_t& id) = 0;
  // Removes the temporary copies (CopyToTemporary) that a run of this
  // program left in folder when it was ended before it could remove them:
  // those whose writer is no longer running on this machine and holds no
  // lock on them. removed counts them.
  virtual std::error_code RemoveLeftTemporaries(const std::filesystem::path& folder, std::size_t& removed) = 0;

  // For a run that writes nothing yet tells what a real run would meet; each
  // asks the system and fails as the write it stands for would.
  // Whether this process may write to path: an existing file, opened for
  // writing, or a folder, to make a file in.
  virtual std::error_code CheckWriteAccess(const NativeString& path) = 0;
  // Whether a file renamed to path (Replace) would take that name: the
  // name within the file system's limit, and no folder in its place.
  virtual std::error_code CheckNewName(const NativeString& path) = 0;
};

// The platform's own file system.
std::unique_ptr<FileSystem> MakeNativeFileSystem();

// A folder text, the platform's separator and a name, joined as they are:
// the separator is added even after a folder text that ends in one.
std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name);
// The same into path, whose storage a run reuses for every file.
void JoinPath(const NativeString& folder, NativeNameView name, NativeString& path);

// File names as characters for the transliterator, and back. The second
// form decodes into text's own storage.
Text NameToText(const std::filesystem::path& name);
void NameToText(NativeNameView name, Text& text);
std::filesystem::path TextToName(const Text& text);
void TextToName(const Text& text, NativeString& name);

// The name's characters with their case folded (FoldCase), as UTF-8,
// appended to folded: the key the listing sorts by. Folds without
// allocating where folded has room for kMostFoldedBytesPerUnit bytes a unit.
void AppendFoldedName(NativeNameView name, std::string& folded);

}  // namespace zorvint

#pragma once

// The file layer: the few file-system operations a run needs, behind one
// interface so that a test can wrap them and make any of them fail.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "tag/block_file.h"
#include "translit/text.h"

namespace zorvint {

// A file open for reading and writing. Closing it is checked; a file that is
// destroyed while still open is closed without a check.
class OpenFile : public BlockFile {
 public:
  // The file's length in bytes when it was opened (or, for a copy, when the
  // copy was complete).
  virtual std::int64_t LengthWhenOpened() const = 0;
  virtual std::error_code Truncate(std::int64_t length) = 0;
  virtual std::error_code Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Empty when the path names an existing folder.
  virtual std::error_code CheckFolder(const std::filesystem::path& folder) = 0;
  // The names of the folder's ordinary files, in no particular order.
  // Folders, hidden files and special files are left out.
  virtual std::error_code ListFiles(const std::filesystem::path& folder,
                                    std::vector<std::filesystem::path>& names) = 0;
  // Opens an existing ordinary file; never creates or truncates it.
  virtual std::error_code OpenForUpdate(const std::filesystem::path& file,
                                        std::unique_ptr<OpenFile>& opened) = 0;
  // Copies source into a new file of a temporary name inside folder and
  // leaves that file open. On failure nothing of the copy remains.
  virtual std::error_code CopyToTemporary(const std::filesystem::path& source,
                                          const std::filesystem::path& folder,
                                          std::filesystem::path& temporary,
                                          std::unique_ptr<OpenFile>& opened) = 0;
  // Renames from to to, replacing a file of that name in one step.
  virtual std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual std::error_code Remove(const std::filesystem::path& file) = 0;
  // Whether both paths exist and name the same file or folder.
  virtual bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) = 0;

  // For a walk over a tree of folders.
  // The names of the folder's subfolders, in no particular order. Hidden
  // folders and links to folders are left out, so a walk never loops.
  virtual std::error_code ListFolders(const std::filesystem::path& folder,
                                      std::vector<std::filesystem::path>& names) = 0;
  // Creates one folder; a folder that is there already is no error.
  virtual std::error_code CreateFolder(const std::filesystem::path& folder) = 0;
  // Opens an existing ordinary file for reading only.
  virtual std::error_code OpenForReading(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) = 0;

  // Whether the path names anything at all. On a file system that folds case
  // this is true for every spelling of an existing name, even where SameFile
  // cannot tell that two spellings are one file.
  virtual bool Exists(const std::filesystem::path& path) = 0;
  // Puts everything written on the file system that holds folder onto the
  // device, so that a stick pulled afterwards holds the whole result.
  virtual std::error_code Flush(const std::filesystem::path& folder) = 0;
};

// The platform's own file system.
std::unique_ptr<FileSystem> MakeNativeFileSystem();

// A folder text, the platform's separator and a name, joined as they are:
// the separator is added even after a folder text that ends in one.
std::filesystem::path JoinPath(const std::filesystem::path& folder, const std::filesystem::path& name);

// File names as characters for the transliterator, and back.
Text NameToText(const std::filesystem::path& name);
std::filesystem::path TextToName(const Text& text);

}  // namespace zorvint

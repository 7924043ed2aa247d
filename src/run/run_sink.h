#pragma once

#include <cstddef>
#include <filesystem>
#include <system_error>

#include "run/list_row.h"
#include "translit/text.h"

namespace zorvint {

// Why a run processed no file at all, or, for FlushFailed, why what it wrote
// may not have reached the device.
enum class RunFailureKind {
  SourceFolderEmpty,     // the source folder text is empty
  SourceFolderMissing,   // it does not exist or is no folder
  SourceFolderUnreadable,// it could not be listed
  OutputFolderEmpty,     // copy mode, and the output folder text is empty
  OutputFolderMissing,   // copy mode, and it does not exist or is no folder
  FlushFailed,           // after the run (FlushWritten): the written files could
                         // not be put onto the device; folder is the one flushed
};

struct RunFailure {
  RunFailureKind kind;
  std::filesystem::path folder;
  std::error_code error;  // the system's reason; empty for the *Empty kinds
};

// Why one file was not processed. The run goes on with the next file.
enum class FileFailureKind {
  Vanished,            // gone, or no longer an ordinary file, since the listing
  CopyFailed,          // the copy could not be made; no partial copy is left
  OutputFolderNotMade, // the output folder the copy goes to could not be made;
                       // folder is the one that failed
  NameTooLong,         // the transliterated name is too long for the file system
  WouldReplaceSource,  // the copy's name is that of another file being recoded
  OpenFailed,          // the work file could not be opened for reading and writing
  ReadFailed,
  WriteFailed,         // the file was restored to how it was, where possible
  CloseFailed,         // in place: closing after a new block was written
                       // failed, so it may or may not have reached the disk
  CloseFailedNothingWritten,  // in place: closing failed, but nothing had been
                              // written to the file
  IsLink,              // in place: the name is a symbolic link, and nothing is
                       // written through one
  Changing,            // the file's length changed while the run worked on it
                       // (a download still being written), so nothing was
                       // written
};

struct FileFailure {
  FileFailureKind kind;
  Text name;             // the name as found in the source folder
  std::error_code error; // the system's reason
  // Empty unless undoing the failed step failed too: in place, the old block
  // could not be written back or the appended one cut off, so the tag block
  // may be half written; in copy mode, the temporary copy could not be
  // removed and stays as leftover.
  std::error_code undoError = {};
  std::filesystem::path leftover = {};
  // In place, after a failed read or write: closing the file failed too, so
  // whatever undoing wrote may not have reached the disk either.
  std::error_code closeError = {};
  std::filesystem::path folder = {};
};

// The window's side of a run. Each file ends in exactly one AddRow or one
// FileFailed, then one Progress.
class RunSink {
 public:
  virtual ~RunSink() = default;
  virtual void AddRow(const ListRow& row) = 0;
  // Before each file: whether the run copies. Only a window shows it.
  virtual void ShowCopyGroup(bool) {}
  virtual void RunFailed(const RunFailure& failure) = 0;
  virtual void FileFailed(const FileFailure& failure) = 0;
  // After each file. Returning false stops the run before the next file.
  virtual bool Progress(std::size_t filesDone, std::size_t filesInAll) = 0;
};

}  // namespace zorvint

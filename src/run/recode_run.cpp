#include "run/recode_run.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "run/file_errors.h"
#include "run/mp3_listing.h"
#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

struct Failure {
  FileFailureKind kind;
  std::error_code error;
  std::error_code undoError = {};
  fs::path leftover = {};
};
using StepResult = std::optional<Failure>;

void AssignUpToFirstZero(Text& to, const Text& field) { to.assign(field, 0, field.find(U'\0')); }

void FillRow(ListRow& row, const TagRecord& tag) {
  AssignUpToFirstZero(row.Title, tag.Title);
  AssignUpToFirstZero(row.Artist, tag.Artist);
  AssignUpToFirstZero(row.Album, tag.Album);
}

// The listing keeps only ordinary files, so a name that now leads nowhere, to
// a folder or into a loop of links was changed since.
bool IsGone(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::is_a_directory ||
         error == std::errc::not_a_directory || error == std::errc::too_many_symbolic_link_levels ||
         error == FileError::NotRegularFile;
}

// Reads the work file's block, applies the tag rule and writes the result.
// A failed write leaves the file as it was: an overwritten block gets its old
// bytes back, an appended one is cut off again. The records are the run's,
// reused from file to file so that their storage is allocated once, and are
// always filled completely before they are used.
struct TagRecords {
  TagRecord tag;
  TagRecord asRead;
};

StepResult RecodeWorkFile(OpenFile& file, const Text& sourceName, bool tagsFromNames, TagRecords& records,
                          ListRow& row) {
  TagRecord& tag = records.tag;
  const std::int64_t length = file.LengthWhenOpened();
  if (HasRoomForTag(length)) {
    const std::int64_t position = TagPosition(length);
    Text marker;
    if (auto error = ReadMarker(file, position, marker)) return Failure{FileFailureKind::ReadFailed, error};
    if (IsTagMarker(marker)) {
      if (auto error = ReadTag(file, position, tag)) return Failure{FileFailureKind::ReadFailed, error};
      records.asRead = tag;
      row.Cut = RecodeTag(tag);
      FillRow(row, tag);
      // An unchanged block is not written, so a second run changes nothing,
      // not even a modification time.
      if (tag == records.asRead) {
        row.Outcome = TagOutcome::Unchanged;
        return std::nullopt;
      }
      row.Outcome = TagOutcome::Recoded;
      if (auto error = WriteTag(file, position, tag))
        return Failure{FileFailureKind::WriteFailed, error, WriteTag(file, position, records.asRead)};
      return std::nullopt;
    }
  }
  if (!tagsFromNames) return std::nullopt;
  tag = TagFromFileName(sourceName, row.Cut);
  row.Outcome = TagOutcome::Built;
  FillRow(row, tag);
  if (auto error = WriteTag(file, length + 1, tag))
    return Failure{FileFailureKind::WriteFailed, error, file.Truncate(length)};
  return std::nullopt;
}

char32_t AsciiLower(char32_t character) {
  return character >= U'A' && character <= U'Z' ? character + (U'a' - U'A') : character;
}

// Whether two names could name one file on a file system that compares
// names without regard to case (Windows; FAT media everywhere) by rules of
// its own. Never false for such a pair: a character beyond ASCII may be a
// case form of any other, so only SameFile can tell.
bool MayBeOneName(const Text& first, const Text& second) {
  return first.size() == second.size() &&
         std::equal(first.begin(), first.end(), second.begin(), [](char32_t a, char32_t b) {
           return a == b || a >= 0x80 || b >= 0x80 || AsciiLower(a) == AsciiLower(b);
         });
}

StepResult RecodeAndClose(OpenFile& file, const Text& sourceName, bool tagsFromNames, TagRecords& records,
                          ListRow& row) {
  StepResult result = RecodeWorkFile(file, sourceName, tagsFromNames, records, row);
  const std::error_code closeError = file.Close();
  if (!result && closeError) result = Failure{FileFailureKind::CloseFailed, closeError};
  return result;
}

class Run {
 public:
  Run(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem)
      : options_(options), sink_(sink), fileSystem_(fileSystem) {}

  void Execute() {
    if (!CheckFolders()) return;
    std::vector<fs::path> names;
    if (auto error = fileSystem_.ListFiles(options_.SourceFolder, names)) {
      sink_.RunFailed({RunFailureKind::SourceFolderUnreadable, options_.SourceFolder, error});
      return;
    }
    const std::vector<SourceFile> files = SelectMp3Files(names);
    if (options_.RecodeNames && fileSystem_.SameFile(options_.SourceFolder, options_.OutputFolder))
      for (const auto& name : names) sourceFiles_.push_back({name, NameToText(name)});

    for (std::size_t done = 0; done < files.size();) {
      ProcessFile(files[done]);
      if (!sink_.Progress(++done, files.size())) return;
    }
  }

 private:
  bool CheckFolders() {
    if (options_.SourceFolder.empty()) return Fail(RunFailureKind::SourceFolderEmpty, {}, {});
    if (auto error = fileSystem_.CheckFolder(options_.SourceFolder))
      return Fail(RunFailureKind::SourceFolderMissing, options_.SourceFolder, error);
    if (!options_.RecodeNames) return true;
    if (options_.OutputFolder.empty()) return Fail(RunFailureKind::OutputFolderEmpty, {}, {});
    if (auto error = fileSystem_.CheckFolder(options_.OutputFolder))
      return Fail(RunFailureKind::OutputFolderMissing, options_.OutputFolder, error);
    return true;
  }

  bool Fail(RunFailureKind kind, const fs::path& folder, std::error_code error) {
    sink_.RunFailed({kind, folder, error});
    return false;
  }

  void ProcessFile(const SourceFile& file) {
    sink_.ShowCopyGroup(options_.RecodeNames);
    // One row serves every file, so its storage is allocated once.
    ListRow& row = row_;
    row.Title.clear();
    row.Artist.clear();
    row.Album.clear();
    row.Outcome = TagOutcome::Untagged;
    row.Cut = {};
    row.SourceName = file.text;
    const fs::path source = JoinPath(options_.SourceFolder, file.name);
    StepResult result;
    if (options_.RecodeNames) {
      row.Name.clear();
      AppendTransliteration(file.text, row.Name);
      result = CopyAndRecode(file, source, row.Name, row);
    } else {
      row.Name = file.text;
      result = RecodeInPlace(source, file.text, row);
    }
    if (result)
      sink_.FileFailed({result->kind, file.text, result->error, result->undoError, result->leftover});
    else
      sink_.AddRow(row);
  }

  StepResult RecodeInPlace(const fs::path& path, const Text& sourceName, ListRow& row) {
    std::unique_ptr<OpenFile> file;
    if (auto error = fileSystem_.OpenForUpdate(path, file))
      return Failure{IsGone(error) ? FileFailureKind::Vanished : FileFailureKind::OpenFailed, error};
    return RecodeAndClose(*file, sourceName, options_.TagsFromNames, records_, row);
  }

  // The copy is made and recoded under a temporary name and takes its own
  // name only when it is complete, so a failure leaves no partial file and
  // keeps an earlier file of that name.
  StepResult CopyAndRecode(const SourceFile& file, const fs::path& source, const Text& newText, ListRow& row) {
    const fs::path newName = TextToName(newText);
    const fs::path target = JoinPath(options_.OutputFolder, newName);
    // A copy onto itself (the output folder is the source folder, or leads to
    // it, and the name has no Russian letters) is no copy: the file is
    // recoded where it is.
    if (fileSystem_.SameFile(source, target)) return RecodeInPlace(source, file.text, row);
    if (newName != file.name && WouldReplaceSource(file, newName, newText, target))
      return Failure{FileFailureKind::WouldReplaceSource, std::make_error_code(std::errc::file_exists)};

    fs::path temporary;
    std::unique_ptr<OpenFile> copy;
    if (auto error = fileSystem_.CopyToTemporary(source, options_.OutputFolder, temporary, copy))
      return Failure{CopyFailureKind(error), error};
    StepResult result = RecodeAndClose(*copy, file.text, options_.TagsFromNames, records_, row);
    // A copy whose close failed is removed below, so it is simply not made.
    if (result && result->kind == FileFailureKind::CloseFailed) result->kind = FileFailureKind::CopyFailed;
    if (!result) {
      if (auto error = fileSystem_.Replace(temporary, target))
        result = Failure{error == std::errc::filename_too_long ? FileFailureKind::NameTooLong
                                                               : FileFailureKind::CopyFailed,
                         error};
    }
    // Undoing inside the temporary copy does not matter once it is gone.
    if (result) {
      result->undoError = fileSystem_.Remove(temporary);
      if (result->undoError) result->leftover = temporary;
    }
    return result;
  }

  // A source file of the same name is never replaced; nor is one whose name
  // differs but the file system takes for the same, as «GARA.mp3» for
  // «Gara.mp3» where case does not count.
  bool WouldReplaceSource(const SourceFile& file, const fs::path& newName, const Text& newText,
                          const fs::path& target) {
    for (const auto& other : sourceFiles_) {
      if (other.name == file.name || !MayBeOneName(other.text, newText)) continue;
      if (other.name == newName || fileSystem_.SameFile(target, JoinPath(options_.SourceFolder, other.name)))
        return true;
    }
    return false;
  }

  // A copy that fails because its source is gone is told as such; with the
  // output folder gone it is a failed copy.
  FileFailureKind CopyFailureKind(const std::error_code& error) {
    if (error == FileError::NotRegularFile) return FileFailureKind::Vanished;
    if (IsGone(error) && !fileSystem_.CheckFolder(options_.OutputFolder)) return FileFailureKind::Vanished;
    return FileFailureKind::CopyFailed;
  }

  const RecodeOptions& options_;
  RunSink& sink_;
  FileSystem& fileSystem_;
  // In copy mode into the source folder itself: its files, which no copy may
  // replace.
  std::vector<SourceFile> sourceFiles_;
  TagRecords records_;
  ListRow row_;
};

}  // namespace

void RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem) {
  Run(options, sink, fileSystem).Execute();
}

void RecodeRun(const RecodeOptions& options, RunSink& sink) {
  const auto fileSystem = MakeNativeFileSystem();
  RecodeRun(options, sink, *fileSystem);
}

}  // namespace zorvint

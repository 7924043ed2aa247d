#include "run/recode_run.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "run/file_errors.h"
#include "run/mp3_listing.h"
#include "run/read_ahead.h"
#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

// A step's outcome: empty when the file was done, otherwise why it failed,
// still without the file's name, which ProcessFile adds.
using StepFailure = std::optional<FileFailure>;

StepFailure Failed(FileFailureKind kind, std::error_code error, std::error_code undoError = {}) {
  return FileFailure{kind, {}, error, undoError};
}

void AssignUpToFirstZero(Text& to, const TagBytes& block, id3v1::Field field) {
  const auto first = block.begin() + static_cast<std::ptrdiff_t>(field.offset);
  const auto end = std::find(first, first + static_cast<std::ptrdiff_t>(field.width), std::uint8_t{0});
  to.resize(static_cast<std::size_t>(end - first));
  std::transform(first, end, to.begin(), [](std::uint8_t byte) { return DecodeCp1251(byte); });
}

void AssignUpToFirstZero(Text& to, const Text& field) { to.assign(field, 0, field.find(U'\0')); }

void FillRow(ListRow& row, const TagRecord& tag) {
  AssignUpToFirstZero(row.Title, tag.Title);
  AssignUpToFirstZero(row.Artist, tag.Artist);
  AssignUpToFirstZero(row.Album, tag.Album);
}

void FillRow(ListRow& row, const TagBytes& block) {
  AssignUpToFirstZero(row.Title, block, id3v1::kTitle);
  AssignUpToFirstZero(row.Artist, block, id3v1::kArtist);
  AssignUpToFirstZero(row.Album, block, id3v1::kAlbum);
}

// The listing keeps only ordinary files, so a name that now leads nowhere, to
// a folder or into a loop of links was changed since.
bool IsGone(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::is_a_directory ||
         error == std::errc::not_a_directory || error == std::errc::too_many_symbolic_link_levels ||
         error == FileError::NotRegularFile;
}

// The block read ahead serves only while the file open now is the one read
// then, at the same length and unchanged since; otherwise it is read anew.
bool StillAsReadAhead(const TailRead* ahead, const OpenFile& file) {
  return ahead != nullptr && !ahead->error && ahead->tail.stamp.Known() && ahead->tail.stamp == file.StampWhenOpened();
}

// Reads the work file's block (or takes it as read ahead), applies the tag
// rule and writes the result. A failed write leaves the file as it was: an
// overwritten block gets its old bytes back, an appended one is cut off
// again. wrote tells whether a write was tried at all.
StepFailure RecodeWorkFile(OpenFile& file, const TailRead* ahead, const Text& sourceName, bool tagsFromNames,
                           ListRow& row, bool& wrote) {
  wrote = false;
  TagBytes block;
  const std::int64_t length = file.LengthWhenOpened();
  if (HasRoomForTag(length)) {
    const std::int64_t position = TagPosition(length);
    if (StillAsReadAhead(ahead, file))
      block = ahead->tail.block;
    else if (auto error = ReadTag(file, position, block))
      return Failed(FileFailureKind::ReadFailed, error);
    if (HasTagMarker(block)) {
      const TagBytes asRead = block;
      row.Cut = RecodeTagBlock(block);
      FillRow(row, block);
      // An unchanged block is not written, so a second run changes nothing,
      // not even a modification time.
      if (block == asRead) {
        row.Outcome = TagOutcome::Unchanged;
        return std::nullopt;
      }
      row.Outcome = TagOutcome::Recoded;
      wrote = true;
      if (auto error = WriteTag(file, position, block))
        return Failed(FileFailureKind::WriteFailed, error, WriteTag(file, position, asRead));
      return std::nullopt;
    }
  }
  if (!tagsFromNames) return std::nullopt;
  // The row shows the built tag's characters, also those that the block can
  // only hold as '?'.
  const TagRecord built = TagFromFileName(sourceName, row.Cut);
  row.Outcome = TagOutcome::Built;
  FillRow(row, built);
  block = EncodeTag(built);
  wrote = true;
  if (auto error = WriteTag(file, length + 1, block))
    return Failed(FileFailureKind::WriteFailed, error, file.Truncate(length));
  return std::nullopt;
}

// A failed close is told with what had happened before it: after a write
// the new block may not have reached the disk; with nothing written the file
// is as it was; after a failed step, whatever undoing wrote back may not
// have reached it either.
StepFailure RecodeAndClose(OpenFile& file, const TailRead* ahead, const Text& sourceName, bool tagsFromNames,
                           ListRow& row, bool& wrote) {
  StepFailure failure = RecodeWorkFile(file, ahead, sourceName, tagsFromNames, row, wrote);
  const std::error_code closeError = file.Close();
  if (!closeError) return failure;
  if (failure) {
    failure->closeError = closeError;
    return failure;
  }
  return Failed(wrote ? FileFailureKind::CloseFailed : FileFailureKind::CloseFailedNothingWritten, closeError);
}

class Run {
 public:
  Run(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem)
      : options_(options), sink_(sink), fileSystem_(fileSystem) {}

  void Execute() {
    if (!CheckFolders()) return;
    NameList names;
    if (auto error = fileSystem_.ListFiles(options_.SourceFolder, names)) {
      sink_.RunFailed({RunFailureKind::SourceFolderUnreadable, options_.SourceFolder, error});
      return;
    }
    const std::vector<std::size_t> files = SelectMp3Files(names);
    intoSourceFolder_ = options_.RecodeNames && fileSystem_.SameFile(options_.SourceFolder, options_.OutputFolder);

    // Stopped, its threads gone, before the flush or a return: a stop between
    // two files reads nothing more.
    std::optional<ReadAhead> readAhead;
    StartReadAhead(names, files, readAhead);
    for (std::size_t done = 0; done < files.size();) {
      ProcessFile(names[files[done]], readAhead ? &readAhead->Take(done) : nullptr);
      if (!sink_.Progress(++done, files.size())) break;
    }
    readAhead.reset();
    if (wroteAnything_) FlushWrittenFolder();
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

  // A few threads suffice to keep a device's queue full: they wait on the
  // device, not on a processor.
  static constexpr std::size_t kReadAheadThreads = 8;
  // The longest name a folder entry holds (bytes here, UTF-16 units on
  // Windows): room for any file's path in the read-ahead's paths.
  static constexpr std::size_t kLongestName = 255;

  void StartReadAhead(const NameList& names, const std::vector<std::size_t>& files, std::optional<ReadAhead>& readAhead) {
    if (options_.ReadAheadFiles == 0 || files.size() < 2) return;
    const NativeString& folder = options_.SourceFolder.native();
    ReadAhead::Shape shape;
    shape.window = options_.ReadAheadFiles;
    shape.threads = kReadAheadThreads;
    shape.pathRoom = folder.size() + 1 + kLongestName;
    readAhead.emplace(fileSystem_, files.size(), shape, [&names, &files, &folder](std::size_t index, NativeString& path) {
      JoinPath(folder, names[files[index]], path);
    });
  }

  bool Fail(RunFailureKind kind, const fs::path& folder, std::error_code error) {
    sink_.RunFailed({kind, folder, error});
    return false;
  }

  // "Done" has to mean "on the device": the stick is pulled as soon as the
  // run ends. One flush of the whole file system costs far less than one
  // per file.
  void FlushWrittenFolder() {
    const fs::path& folder = options_.RecodeNames ? options_.OutputFolder : options_.SourceFolder;
    if (auto error = sink_.Flush([&] { return fileSystem_.Flush(folder); }))
      sink_.RunFailed({RunFailureKind::FlushFailed, folder, error});
  }

  void ProcessFile(NativeNameView name, const TailRead* ahead) {
    sink_.ShowCopyGroup(options_.RecodeNames);
    // The row and the buffers below serve every file, so their storage is
    // allocated once per run.
    ListRow& row = row_;
    row.Title.clear();
    row.Artist.clear();
    row.Album.clear();
    row.Outcome = TagOutcome::Untagged;
    row.Cut = {};
    NameToText(name, nameText_);
    row.SourceName = nameText_;
    JoinPath(options_.SourceFolder.native(), name, sourcePath_);
    StepFailure failure;
    if (options_.RecodeNames) {
      row.Name.clear();
      AppendTransliteration(nameText_, row.Name);
      failure = CopyAndRecode(name, ahead, nameText_, row.Name, row);
    } else {
      row.Name = nameText_;
      failure = RecodeInPlace(sourcePath_, ahead, nameText_, row);
    }
    if (failure) {
      failure->name = nameText_;
      sink_.FileFailed(*failure);
    } else {
      sink_.AddRow(row);
    }
  }

  StepFailure RecodeInPlace(const NativeString& path, const TailRead* ahead, const Text& sourceName, ListRow& row) {
    if (auto error = fileSystem_.OpenForUpdate(path, inPlaceFile_))
      return Failed(IsGone(error) ? FileFailureKind::Vanished : FileFailureKind::OpenFailed, error);
    bool wrote = false;
    StepFailure failure = RecodeAndClose(*inPlaceFile_, ahead, sourceName, options_.TagsFromNames, row, wrote);
    wroteAnything_ = wroteAnything_ || wrote;
    return failure;
  }

  // The copy is made and recoded under a temporary name and takes its own
  // name only when it is complete, so a failure leaves no partial file and
  // keeps an earlier file of that name.
  // The copy's own block is read from the copy: what was read ahead is the
  // source's, and warmed the caches for the copy.
  StepFailure CopyAndRecode(NativeNameView name, const TailRead* ahead, const Text& text, const Text& newText,
                            ListRow& row) {
    TextToName(newText, newName_);
    JoinPath(options_.OutputFolder.native(), newName_, targetPath_);
    // A copy onto itself (the output folder is the source folder, or leads to
    // it, and the name has no Russian letters) is no copy: the file is
    // recoded where it is.
    if (intoSourceFolder_ && fileSystem_.SameFile(sourcePath_, targetPath_))
      return RecodeInPlace(sourcePath_, ahead, text, row);
    if (WouldReplaceSource(name))
      return Failed(FileFailureKind::WouldReplaceSource, std::make_error_code(std::errc::file_exists));

    std::unique_ptr<OpenFile> copy;
    wroteAnything_ = true;
    if (auto error = fileSystem_.CopyToTemporary(sourcePath_, options_.OutputFolder, temporary_, copy))
      return Failed(CopyFailureKind(error), error);
    bool wrote = false;
    StepFailure failure = RecodeAndClose(*copy, nullptr, text, options_.TagsFromNames, row, wrote);
    if (failure) {
      // The temporary copy is removed below, so a failed close means the copy
      // is simply not made, and what its closing left undone does not matter.
      if (failure->kind == FileFailureKind::CloseFailed || failure->kind == FileFailureKind::CloseFailedNothingWritten)
        failure->kind = FileFailureKind::CopyFailed;
      failure->closeError = {};
    } else if (auto error = fileSystem_.Replace(temporary_, targetPath_)) {
      failure = Failed(error == std::errc::filename_too_long ? FileFailureKind::NameTooLong : FileFailureKind::CopyFailed,
                       error);
    } else {
      if (intoSourceFolder_) madeByRun_.push_back(newName_);
      return std::nullopt;
    }
    // Undoing inside the temporary copy does not matter once it is gone; a
    // copy that is gone already left nothing behind.
    failure->undoError = fileSystem_.Remove(temporary_);
    if (failure->undoError == std::errc::no_such_file_or_directory) failure->undoError = {};
    if (failure->undoError) failure->leftover = temporary_;
    return failure;
  }

  // Into the source folder, a copy replaces only what this run made itself:
  // any other file of its name is a source file. The name is asked about
  // rather than compared, since on a file system that folds case «GARA.mp3»
  // is «Gara.mp3», and some of them (FUSE, network shares) give each
  // spelling an identity of its own, so that SameFile cannot tell.
  bool WouldReplaceSource(NativeNameView name) {
    if (!intoSourceFolder_ || newName_ == name) return false;
    if (std::find(madeByRun_.begin(), madeByRun_.end(), newName_) != madeByRun_.end()) return false;
    return fileSystem_.Exists(targetPath_);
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
  // Copy mode into the source folder itself (or a folder that leads to it).
  bool intoSourceFolder_ = false;
  // There, the names of the copies this run has made, which a later copy of
  // the same name may replace.
  std::vector<NativeString> madeByRun_;
  bool wroteAnything_ = false;
  ListRow row_;
  // Per file, their storage reused: the name as text, the source's path, and
  // in copy mode the copy's name, its path and its temporary path.
  Text nameText_;
  NativeString sourcePath_;
  NativeString newName_;
  NativeString targetPath_;
  NativeString temporary_;
  // Closed between files; the file layer may reuse it for the next one.
  std::unique_ptr<OpenFile> inPlaceFile_;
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

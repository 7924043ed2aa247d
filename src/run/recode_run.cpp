#include "run/recode_run.h"

#include <cstdlib>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/file_errors.h"
#include "run/id3v1_step.h"
#include "run/id3v2_step.h"
#include "run/mp3_listing.h"
#include "run/planned_copy.h"
#include "run/read_ahead.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFatTimeStep = 2 * kTicksPerSecond;

// The listing keeps only ordinary files, so a name that now leads nowhere, to
// a folder or into a loop of links was changed since.
bool IsGone(const std::error_code& error) {
  return error == std::errc::no_such_file_or_directory || error == std::errc::is_a_directory ||
         error == std::errc::not_a_directory || error == std::errc::too_many_symbolic_link_levels ||
         error == FileError::NotRegularFile;
}

class Run {
 public:
  Run(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem, GivenNames& givenNames)
      : options_(options), sink_(sink), fileSystem_(fileSystem), givenNames_(givenNames) {}

  RunResult Execute() {
    if (!CheckFolders()) return {};
    NameList names;
    if (auto error = fileSystem_.ListFiles(options_.SourceFolder, names)) {
      sink_.RunFailed({RunFailureKind::SourceFolderUnreadable, options_.SourceFolder, error});
      return {};
    }
    return Execute(names);
  }

  RunResult Execute(const NameList& names) {
    std::vector<std::size_t> files = SelectMp3Files(names);
    intoSourceFolder_ = options_.RecodeNames && fileSystem_.SameFile(options_.SourceFolder, options_.OutputFolder);
    outputHoldsSources_ = intoSourceFolder_ || (options_.RecodeNames && options_.OutputHoldsSources);
    outputReady_ = !options_.RecodeNames;

    // Stopped, its threads gone, before the flush or a return: a stop between
    // two files reads nothing more.
    std::optional<ReadAhead> readAhead;
    StartReadAhead(names, files, readAhead);
    for (std::size_t done = 0; done < files.size();) {
      ahead_ = readAhead ? &readAhead->Take(done) : nullptr;
      ProcessFile(names[files[done]]);
      if (!sink_.Progress(++done, files.size())) break;
    }
    readAhead.reset();
    if (wroteSource_) result_.AddWrittenFolder(options_.SourceFolder);
    if (wroteOutput_) result_.AddWrittenFolder(options_.OutputFolder);
    return std::move(result_);
  }

 private:
  bool CheckFolders() {
    if (options_.SourceFolder.empty()) return Fail(RunFailureKind::SourceFolderEmpty, {}, {});
    if (auto error = fileSystem_.CheckFolder(options_.SourceFolder))
      return Fail(RunFailureKind::SourceFolderMissing, options_.SourceFolder, error);
    if (!options_.RecodeNames) return true;
    if (options_.OutputFolder.empty()) return Fail(RunFailureKind::OutputFolderEmpty, {}, {});
    if (options_.OutputFoldersToMake > 0) return true;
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
    // Copying a file reads all of it, from its start; that its tail was read
    // ahead saved nothing measurable on a cold disk, and the pool's threads
    // cost a warm copy 8%.
    if (options_.RecodeNames && !options_.ReadAheadFromTheStart) return;
    const NativeString& folder = options_.SourceFolder.native();
    ReadAhead::Shape shape;
    shape.window = options_.ReadAheadFiles;
    shape.threads = kReadAheadThreads;
    shape.pathRoom = folder.size() + 1 + kLongestName;
    shape.fromTheStart = options_.ReadAheadFromTheStart;
    shape.head = options_.Id3v2;
    readAhead.emplace(fileSystem_, files.size(), shape, [&names, &files, &folder](std::size_t index, NativeString& path) {
      JoinPath(folder, names[files[index]], path);
    });
  }

  bool Fail(RunFailureKind kind, const fs::path& folder, std::error_code error) {
    sink_.RunFailed({kind, folder, error});
    return false;
  }

  // Before the first copy: the output folders still missing are made, and
  // what an earlier run that was ended left there is cleared away. A folder
  // that cannot be made fails every copy into it for the same reason.
  StepFailure PrepareOutputFolder() {
    if (!outputReady_) {
      outputReady_ = true;
      std::vector<fs::path> missing;
      fs::path folder = options_.OutputFolder;
      for (std::size_t i = 0; i < options_.OutputFoldersToMake; ++i) {
        missing.push_back(folder);
        folder = folder.parent_path();
      }
      // A folder made on the way is written too, and flushed with the rest.
      for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if ((folderError_ = fileSystem_.CreateFolder(*made))) {
          unmadeFolder_ = *made;
          if (made != missing.rbegin()) result_.AddWrittenFolder(*std::prev(made));
          break;
        }
      }
      std::size_t removed = 0;
      if (!folderError_ && !fileSystem_.RemoveLeftTemporaries(options_.OutputFolder, removed))
        result_.temporariesRemoved += removed;
    }
    if (!folderError_) return std::nullopt;
    FileFailure failure{FileFailureKind::OutputFolderNotMade, {}, folderError_};
    failure.folder = unmadeFolder_;
    return failure;
  }

  void ProcessFile(NativeNameView name) {
    sink_.ShowCopyGroup(options_.RecodeNames);
    // The row and the buffers below serve every file, so their storage is
    // allocated once per run.
    ListRow& row = row_;
    row.Title.clear();
    row.Artist.clear();
    row.Album.clear();
    row.Outcome = TagOutcome::Untagged;
    row.Cut = {};
    row.Id3v2.reset();
    NameToText(name, nameText_);
    row.SourceName = nameText_;
    JoinPath(options_.SourceFolder.native(), name, sourcePath_);
    StepFailure failure;
    if (options_.RecodeNames) {
      row.Name.clear();
      AppendTransliteration(nameText_, row.Name, options_.Text.scheme);
      failure = CopyAndRecode(name, nameText_, row.Name, row);
    } else {
      row.Name = nameText_;
      failure = RecodeInPlace(sourcePath_, nameText_, row);
    }
    if (failure) {
      failure->name = nameText_;
      sink_.FileFailed(*failure);
    } else {
      sink_.AddRow(row);
    }
  }

  StepFailure RecodeInPlace(const NativeString& path, const Text& sourceName, ListRow& row) {
    if (auto error = fileSystem_.OpenForUpdate(path, inPlaceFile_)) {
      if (error == FileError::IsLink) return Failed(FileFailureKind::IsLink, error);
      return Failed(IsGone(error) ? FileFailureKind::Vanished : FileFailureKind::OpenFailed, error);
    }
    // The block read ahead serves while the file is still as it was read.
    aheadFile_.Serve(*inPlaceFile_, ahead_);
    bool wrote = false;
    StepFailure failure = options_.Id3v2 ? RecodeAndClose(aheadFile_, sourceName, options_.TagsFromNames,
                                                          options_.Text, row, wrote, id3v2_, &path, options_.SourceFolder)
                                         : RecodeAndClose(aheadFile_, sourceName, options_.TagsFromNames,
                                                          options_.Text, row, wrote);
    wroteSource_ = wroteSource_ || wrote || (options_.Id3v2 && id3v2_.wroteAnything());
    return failure;
  }

  // The copy is made and recoded under a temporary name and takes its own
  // name only when it is complete, so a failure leaves no partial file and
  // keeps an earlier file of that name.
  // The copy's own block is read from the copy: what was read ahead is the
  // source's, and warmed the caches for the copy.
  StepFailure CopyAndRecode(NativeNameView name, const Text& text, Text& newText, ListRow& row) {
    TextToName(newText, newName_);
    // A copy onto itself (the output folder is the source folder, or leads to
    // it, and the name has no Russian letters) is no copy: the file is
    // recoded where it is. That is decided by the folder and the name alone:
    // a link or a second hard link in the output folder that leads to a
    // source file is an entry like any other, which the copy replaces.
    if (intoSourceFolder_ && NativeNameView(newName_) == name) return RecodeInPlace(sourcePath_, text, row);
    TakeNameNotGiven(newText);
    JoinPath(options_.OutputFolder.native(), newName_, targetPath_);
    if (outputHoldsSources_ && fileSystem_.Exists(targetPath_)) return KeepSource(text, row);
    if (options_.KeepCurrentCopies && CopyIsCurrent(text, row)) {
      givenNames_.Add(newName_);
      return std::nullopt;
    }

    if (StepFailure failure = PrepareOutputFolder()) return failure;
    std::unique_ptr<OpenFile> copy;
    wroteOutput_ = true;
    if (auto error = fileSystem_.CopyToTemporary(sourcePath_, options_.OutputFolder, temporary_, copy))
      return Failed(CopyFailureKind(error), error);
    bool wrote = false;
    StepFailure failure = options_.Id3v2 ? RecodeAndClose(*copy, text, options_.TagsFromNames, options_.Text, row, wrote,
                                                          id3v2_, nullptr, options_.OutputFolder)
                                         : RecodeAndClose(*copy, text, options_.TagsFromNames, options_.Text, row, wrote);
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
      givenNames_.Add(newName_);
      return std::nullopt;
    }
    // Undoing inside the temporary copy does not matter once it is gone; a
    // copy that is gone already left nothing behind.
    failure->undoError = fileSystem_.Remove(temporary_);
    if (failure->undoError == std::errc::no_such_file_or_directory) failure->undoError = {};
    if (failure->undoError) failure->leftover = temporary_;
    return failure;
  }

  // A name that this run has given to a copy already is not given again:
  // «Eg.mp3» becomes «Eg (2).mp3», then «Eg (3).mp3», the number before the
  // extension, so that no copy of the run replaces another. A file of that
  // name that an earlier run left is replaced as any is, so a second run
  // gives the same names.
  void TakeNameNotGiven(Text& newText) {
    if (!givenNames_.Contains(newName_)) return;
    const std::size_t dot = newText.rfind(U'.');
    const std::size_t stemEnd = dot == Text::npos ? newText.size() : dot;
    const Text stem = newText.substr(0, stemEnd), extension = newText.substr(stemEnd);
    for (unsigned long number = 2;; ++number) {
      newText = stem;
      newText += U" (";
      for (char digit : std::to_string(number)) newText.push_back(static_cast<char32_t>(digit));
      newText += U')';
      newText += extension;
      TextToName(newText, newName_);
      if (!givenNames_.Contains(newName_)) return;
    }
  }

  // Into a folder that holds source files, a name that exists and that this
  // run did not give is a source file's, and no copy replaces it. The name is
  // asked about rather than compared, since on a file system that folds case
  // «GARA.mp3» is «Gara.mp3», and some of them (FUSE, network shares) give
  // each spelling an identity of its own, so that SameFile cannot tell.
  // A file that already holds exactly what the copy would (a second run into
  // the source folder) is this copy, unchanged.
  StepFailure KeepSource(const Text& text, ListRow& row) {
    const StepFailure kept = Failed(FileFailureKind::WouldReplaceSource, std::make_error_code(std::errc::file_exists));
    std::unique_ptr<OpenFile> source, existing;
    if (auto error = fileSystem_.OpenForReading(sourcePath_, source))
      return Failed(IsGone(error) ? FileFailureKind::Vanished : FileFailureKind::OpenFailed, error);
    PlannedCopy planned(*source);
    bool wrote = false;
    if (auto failure = options_.Id3v2 ? RecodeAndClose(planned, text, options_.TagsFromNames, options_.Text, row,
                                                       wrote, id3v2_, nullptr, options_.OutputFolder)
                                      : RecodeAndClose(planned, text, options_.TagsFromNames, options_.Text, row, wrote))
      return failure;
    bool same = false;
    if (fileSystem_.OpenForReading(targetPath_, existing) || planned.Matches(*existing, same) || !same) return kept;
    TellUnchanged(row);
    givenNames_.Add(newName_);
    return std::nullopt;
  }

  // The copy is current when it has the source's modification time and the
  // length a new copy would have: the source's, and 128 more where a tag is
  // built, and with --id3v2 what its ID3v2 tag grows by. The row then shows
  // what a new copy's tags would hold. Times within
  // two seconds count as one, since FAT keeps them to two seconds. A link or
  // hard link in the output folder that leads to the source has its time and
  // length because it is the source, not a copy of it.
  bool CopyIsCurrent(const Text& sourceName, ListRow& row) {
    FileStamp copy, source;
    if (fileSystem_.Stamp(targetPath_, copy) || fileSystem_.Stamp(sourcePath_, source)) return false;
    if (std::abs(copy.modified - source.modified) > kFatTimeStep) return false;
    if (fileSystem_.SameFile(targetPath_, sourcePath_)) return false;
    std::unique_ptr<OpenFile> file;
    if (fileSystem_.OpenForReading(sourcePath_, file)) return false;
    ListRow preview = row;
    std::int64_t expectedLength = 0, growth = 0;
    const Id3v2Texts* texts = nullptr;
    const bool read = !(options_.Id3v2 && id3v2_.Preview(*file, preview, texts, growth)) &&
                      PreviewTag(*file, sourceName, options_.TagsFromNames, options_.Text, texts, preview,
                                 expectedLength);
    if (file->Close() || !read || expectedLength + growth != copy.length) return false;
    row = std::move(preview);
    TellUnchanged(row);
    row.CopyWasCurrent = true;
    return true;
  }

  // A copy that fails because its source is gone is told as such; with the
  // output folder gone it is a failed copy.
  FileFailureKind CopyFailureKind(const std::error_code& error) {
    if (error == FileError::NotRegularFile) return FileFailureKind::Vanished;
    if (error == FileError::LengthChanged) return FileFailureKind::Changing;
    if (IsGone(error) && !fileSystem_.CheckFolder(options_.OutputFolder)) return FileFailureKind::Vanished;
    return FileFailureKind::CopyFailed;
  }

  const RecodeOptions& options_;
  RunSink& sink_;
  FileSystem& fileSystem_;
  GivenNames& givenNames_;
  // Copy mode into the source folder itself (or a folder that leads to it).
  bool intoSourceFolder_ = false;
  // Copy mode into a folder whose files are sources, that one or another.
  bool outputHoldsSources_ = false;
  RunResult result_;
  bool wroteSource_ = false;
  bool wroteOutput_ = false;
  // Copy mode: whether PrepareOutputFolder has been, and what failed there.
  bool outputReady_ = false;
  std::error_code folderError_;
  fs::path unmadeFolder_;
  ListRow row_;
  // Per file, their storage reused: the name as text, the source's path, and
  // in copy mode the copy's name, its path and its temporary path.
  Text nameText_;
  NativeString sourcePath_;
  NativeString newName_;
  NativeString targetPath_;
  NativeString temporary_;
  // Its buffers serve every file.
  Id3v2Step id3v2_{fileSystem_, options_.Text};
  // Closed between files; the file layer may reuse it for the next one.
  std::unique_ptr<OpenFile> inPlaceFile_;
  // What was read ahead of the file at hand, if anything, and the file as
  // the step sees it, with that block.
  const TailRead* ahead_ = nullptr;
  ReadAheadFile aheadFile_;
};

}  // namespace

RunResult RecodeRun(const RecodeOptions& options, RunSink& sink, FileSystem& fileSystem) {
  GivenNames givenNames;
  return Run(options, sink, fileSystem, givenNames).Execute();
}

RunResult RecodeRun(const RecodeOptions& options, RunSink& sink) {
  const auto fileSystem = MakeNativeFileSystem();
  return RecodeRun(options, sink, *fileSystem);
}

RunResult RecodeListedFiles(const RecodeOptions& options, const NameList& names, RunSink& sink,
                            FileSystem& fileSystem, GivenNames& givenNames) {
  return Run(options, sink, fileSystem, givenNames).Execute(names);
}

RunResult RecodeListedFiles(const RecodeOptions& options, const NameList& names, RunSink& sink,
                            FileSystem& fileSystem) {
  GivenNames givenNames;
  return RecodeListedFiles(options, names, sink, fileSystem, givenNames);
}

}  // namespace zorvint

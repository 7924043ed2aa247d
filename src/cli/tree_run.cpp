#include "cli/tree_run.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/dry_run_file_system.h"
#include "cli/folder_tree.h"
#include "cli/progress_line.h"
#include "cli/report_writer.h"
#include "run/mp3_listing.h"
#include "run/recode_run.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"
#include "ui/form/messages.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

// A file's path below the top folder, from the folder's path as text.
std::string PathBelow(const std::string& folder, const Text& name) {
  if (folder.empty()) return EncodeUtf8(name);
  std::string path = folder;
  path += static_cast<char>(fs::path::preferred_separator);
  path += EncodeUtf8(name);
  return path;
}

// Takes what one folder's run tells, for the report, the counts and the
// progress line.
class TreeSink final : public RunSink {
 public:
  TreeSink(ReportWriter& report, ProgressLine& progress, Console& console, std::size_t filesInAll)
      : report_(report), progress_(progress), console_(console), filesInAll_(filesInAll) {}

  void BeginFolder(const fs::path& relative) {
    folderText_ = PathText(relative);
  }

  void AddRow(const ListRow& row) override {
    BeforeLine();
    report_.Row(PathBelow(folderText_, row.SourceName), row);
    ++counts_.files;
    if (row.Outcome == TagOutcome::Recoded || row.Outcome == TagOutcome::Built) ++counts_.changed;
  }

  void ShowCopyGroup(bool) override {}

  void RunFailed(const RunFailure& failure) override { FolderFailed(OneLineRunFailureText(failure)); }

  void FileFailed(const FileFailure& failure) override {
    BeforeLine();
    report_.Failure(PathBelow(folderText_, failure.name), EncodeUtf8(failure.name), FileFailureText(failure));
    ++counts_.files;
    ++counts_.failed;
  }

  bool Progress(std::size_t, std::size_t) override { return FileDone(); }

  // A tree's folders are flushed together, once, after the last of them:
  // a flush per folder would make a stick write each album on its own.
  std::error_code Flush(const std::function<std::error_code()>&) override {
    flushWanted_ = true;
    return {};
  }
  bool flushWanted() const { return flushWanted_; }

  // A folder none of whose files could be done, told once.
  void FolderFailed(const std::string& reason) {
    BeforeLine();
    report_.Failure(folderText_, {}, reason);
    ++counts_.failed;
  }

  // Every MP3 file of the folder fails for one reason.
  void FilesFailed(const NameList& names, const std::string& reason) {
    Text name;
    for (const std::size_t file : SelectMp3Files(names)) {
      NameToText(names[file], name);
      BeforeLine();
      report_.Failure(PathBelow(folderText_, name), EncodeUtf8(name), reason);
      ++counts_.files;
      ++counts_.failed;
      if (!FileDone()) return;
    }
  }

  const RunCounts& counts() const { return counts_; }
  bool stopped() const { return stopped_; }
  void Stop() { stopped_ = true; }

 private:
  // Returns whether to go on.
  bool FileDone() {
    ++filesDone_;
    progress_.Update(filesDone_, filesInAll_, folderText_);
    stopped_ = console_.stopRequested();
    return !stopped_;
  }

  // The progress line shares the terminal with the table when both go there.
  void BeforeLine() {
    if (console_.outIsTerminal) progress_.Clear();
  }

  ReportWriter& report_;
  ProgressLine& progress_;
  Console& console_;
  std::size_t filesInAll_;
  std::size_t filesDone_ = 0;
  std::string folderText_;
  bool stopped_ = false;
  bool flushWanted_ = false;
  RunCounts counts_;
};

// Counting lists every folder once more, so it is done only for a progress
// line that shows the count.
std::size_t CountMp3Files(FileSystem& fileSystem, const fs::path& top, const std::vector<TreeFolder>& folders) {
  std::size_t count = 0;
  NameList names;
  for (const TreeFolder& folder : folders) {
    if (fileSystem.ListFiles(BelowFolder(top, folder.relative), names)) continue;
    for (std::size_t i = 0; i < names.size(); ++i) count += IsMp3Name(names[i]) ? 1 : 0;
  }
  return count;
}

// The output folder for a source folder below the top: each folder name
// transliterated as file names are, created where it is missing.
std::error_code MakeCopyFolder(FileSystem& fileSystem, const fs::path& output, const fs::path& relative,
                               fs::path& folder) {
  folder = output;
  for (const fs::path& name : relative) {
    folder = JoinPath(folder, TextToName(ЗОРВИНТ(NameToText(name))));
    if (auto error = fileSystem.CreateFolder(folder)) return error;
  }
  return {};
}

std::error_code CheckStart(const CliOptions& options, FileSystem& fileSystem, Console& console) {
  if (auto error = fileSystem.CheckFolder(options.source)) {
    console.err << StartFailureLine({RunFailureKind::SourceFolderMissing, options.source, error}) << '\n';
    return error;
  }
  if (!options.copyTo) return {};
  if (auto error = fileSystem.CheckFolder(*options.copyTo)) {
    console.err << StartFailureLine({RunFailureKind::OutputFolderMissing, *options.copyTo, error}) << '\n';
    return error;
  }
  return {};
}

// What the folders' runs share: the keys of every folder the walk reads, so
// that an output folder that is one of them (--copy-to SOURCE, or a link
// below OUTPUT that leads into the tree) is known to hold source files; and
// per output folder the names given to copies there, since two source
// folders whose names transliterate alike share one output folder.
struct TreeState {
  std::set<FileKey> sourceFolders;
  std::map<std::string, GivenNames> givenNames;
};

TreeState StateOfTree(FileSystem& fileSystem, const CliOptions& options, const std::vector<TreeFolder>& folders) {
  TreeState state;
  if (!options.copyTo) return state;
  for (const TreeFolder& folder : folders) {
    FileKey key;
    if (!fileSystem.Identify(BelowFolder(options.source, folder.relative).native(), key))
      state.sourceFolders.insert(key);
  }
  return state;
}

// Output folders are told apart by their paths with case folded, as the
// file system of a stick tells its names apart.
GivenNames& GivenNamesOf(TreeState& state, const fs::path& outputFolder) {
  std::string key;
  AppendFoldedName(outputFolder.native(), key);
  return state.givenNames[key];
}

void RunFolder(const CliOptions& options, const TreeFolder& folder, FileSystem& fileSystem, TreeSink& sink,
               TreeState& state) {
  sink.BeginFolder(folder.relative);
  const fs::path source = BelowFolder(options.source, folder.relative);
  if (folder.listError) {
    sink.FolderFailed(OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, folder.listError}));
    return;
  }
  RecodeOptions recode{source, {}, options.copyTo.has_value(), options.tagsFromNames};
  if (options.copyTo) {
    if (auto error = MakeCopyFolder(fileSystem, *options.copyTo, folder.relative, recode.OutputFolder)) {
      NameList names;
      if (auto listError = fileSystem.ListFiles(source, names)) {
        sink.FolderFailed(OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, listError}));
        return;
      }
      sink.FilesFailed(names, FolderNotCreatedText(recode.OutputFolder, error));
      return;
    }
    FileKey output;
    recode.OutputHoldsSources =
        !fileSystem.Identify(recode.OutputFolder.native(), output) && state.sourceFolders.contains(output);
    RecodeRun(recode, sink, fileSystem, GivenNamesOf(state, recode.OutputFolder));
    return;
  }
  RecodeRun(recode, sink, fileSystem);
}

}  // namespace

int RunOverTree(const CliOptions& options, FileSystem& realFileSystem, Console& console) {
  DryRunFileSystem dryRun(realFileSystem);
  FileSystem& fileSystem = options.dryRun ? static_cast<FileSystem&>(dryRun) : realFileSystem;
  if (CheckStart(options, fileSystem, console)) return kNothingStarted;

  const std::vector<TreeFolder> folders =
      options.recursive ? WalkTree(fileSystem, options.source, options.copyTo) : std::vector<TreeFolder>{{}};
  ProgressLine progress(console.err, console.errIsTerminal);
  const std::size_t filesInAll = progress.shown() ? CountMp3Files(fileSystem, options.source, folders) : 0;
  ReportWriter report(console.out, options.json);
  TreeSink sink(report, progress, console, filesInAll);

  TreeState state = StateOfTree(fileSystem, options, folders);
  report.Header();
  for (const TreeFolder& folder : folders) {
    if (console.stopRequested()) sink.Stop();
    if (sink.stopped()) break;
    RunFolder(options, folder, fileSystem, sink, state);
  }
  if (sink.flushWanted()) {
    const fs::path& written = options.copyTo ? *options.copyTo : options.source;
    if (auto error = fileSystem.Flush(written)) {
      sink.BeginFolder({});
      sink.RunFailed({RunFailureKind::FlushFailed, written, error});
    }
  }
  progress.Clear();

  const RunCounts& counts = sink.counts();
  report.Summary(counts, options.dryRun, sink.stopped());
  console.out << std::flush;
  if (!options.json)
    console.err << SummaryText(counts.files, counts.failed, counts.changed, options.dryRun, sink.stopped()) << '\n';
  if (sink.stopped()) return kStopped;
  return counts.failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace zorvint

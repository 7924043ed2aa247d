#include "cli/tree_run.h"

#include <functional>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/dry_run_file_system.h"
#include "cli/folder_tree.h"
#include "cli/progress_line.h"
#include "cli/report_writer.h"
#include "run/mp3_listing.h"
#include "run/flush_written.h"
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

  void RunFailed(const RunFailure& failure) override { FolderFailed(OneLineRunFailureText(failure)); }

  void FileFailed(const FileFailure& failure) override {
    BeforeLine();
    report_.Failure(PathBelow(folderText_, failure.name), EncodeUtf8(failure.name), FileFailureText(failure));
    ++counts_.files;
    ++counts_.failed;
  }

  bool Progress(std::size_t, std::size_t) override { return FileDone(); }

  // A folder none of whose files could be done, told once.
  void FolderFailed(const std::string& reason) {
    BeforeLine();
    report_.Failure(folderText_, {}, reason);
    ++counts_.failed;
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
  RunCounts counts_;
};

// A source folder's files, listed once for the count and the run.
struct FolderFiles {
  NameList names;
  std::error_code error;
};

std::size_t CountMp3Files(const std::vector<FolderFiles>& listings) {
  std::size_t count = 0;
  for (const FolderFiles& files : listings)
    for (std::size_t i = 0; i < files.names.size(); ++i) count += IsMp3Name(files.names[i]) ? 1 : 0;
  return count;
}

// The output folder for a source folder below the top: each folder name
// transliterated as file names are.
fs::path CopyFolder(const fs::path& output, const fs::path& relative, std::size_t& names) {
  fs::path folder = output;
  names = 0;
  for (const fs::path& name : relative) {
    folder = JoinPath(folder, TextToName(ЗОРВИНТ(NameToText(name))));
    ++names;
  }
  return folder;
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

// The copy folders are made by the run, only when a copy goes into them.
RunResult RunFolder(const CliOptions& options, const TreeFolder& folder, const FolderFiles& files,
                    FileSystem& fileSystem, TreeSink& sink, bool nothingChanged) {
  sink.BeginFolder(folder.relative);
  const fs::path source = BelowFolder(options.source, folder.relative);
  for (const std::error_code& error : {folder.listError, files.error}) {
    if (!error) continue;
    sink.FolderFailed(
        OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, error}, nothingChanged));
    return {};
  }
  RecodeOptions recode{source, {}, options.copyTo.has_value(), options.tagsFromNames};
  if (options.copyTo) recode.OutputFolder = CopyFolder(*options.copyTo, folder.relative, recode.OutputFoldersToMake);
  return RecodeListedFiles(recode, files.names, sink, fileSystem);
}

}  // namespace

int RunOverTree(const CliOptions& options, FileSystem& realFileSystem, Console& console) {
  DryRunFileSystem dryRun(realFileSystem);
  FileSystem& fileSystem = options.dryRun ? static_cast<FileSystem&>(dryRun) : realFileSystem;
  if (CheckStart(options, fileSystem, console)) return kNothingStarted;

  const std::vector<TreeFolder> folders =
      options.recursive ? WalkTree(fileSystem, options.source, options.copyTo) : std::vector<TreeFolder>{{}};
  ProgressLine progress(console.err, console.errIsTerminal);
  std::vector<FolderFiles> listings(folders.size());
  for (std::size_t i = 0; i < folders.size(); ++i)
    listings[i].error = fileSystem.ListFiles(BelowFolder(options.source, folders[i].relative), listings[i].names);
  const std::size_t filesInAll = progress.shown() ? CountMp3Files(listings) : 0;
  ReportWriter report(console.out, options.json);
  TreeSink sink(report, progress, console, filesInAll);

  report.Header();
  RunResult written;
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (console.stopRequested()) sink.Stop();
    if (sink.stopped()) break;
    const bool nothingChanged = options.dryRun || !written.WroteAnything();
    written.Add(RunFolder(options, folders[i], listings[i], fileSystem, sink, nothingChanged));
  }
  sink.BeginFolder({});
  FlushWritten(written, fileSystem, sink);
  progress.Clear();

  const RunCounts& counts = sink.counts();
  report.Summary(counts, options.dryRun, sink.stopped());
  console.out << std::flush;
  if (written.temporariesRemoved > 0) console.err << TemporariesRemovedText(written.temporariesRemoved) << '\n';
  if (!options.json)
    console.err << SummaryText(counts.files, counts.failed, counts.changed, options.dryRun, sink.stopped()) << '\n';
  if (sink.stopped()) return kStopped;
  return counts.failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace zorvint

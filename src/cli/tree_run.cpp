#include "cli/tree_run.h"

#include <algorithm>
#include <functional>
#include <utility>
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

  // prefix: the SOURCE's own name, where several are run.
  void BeginFolder(const fs::path& prefix, const fs::path& relative) {
    folderText_ = PathText(prefix.empty() ? relative : relative.empty() ? prefix : JoinPath(prefix, relative));
  }
  void BeginFolder(const fs::path& relative) { BeginFolder({}, relative); }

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
  // Returns whether a flush was wanted since the last call.
  bool TakeFlushWanted() { return std::exchange(flushWanted_, false); }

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
                               Scheme scheme, fs::path& folder) {
  folder = output;
  for (const fs::path& name : relative) {
    folder = JoinPath(folder, TextToName(Transliterated(NameToText(name), scheme)));
    if (auto error = fileSystem.CreateFolder(folder)) return error;
  }
  return {};
}

// One SOURCE as the run takes it: a folder, or one MP3 file of its folder.
struct SourceRun {
  fs::path folder;
  fs::path onlyFile;  // empty for a folder
  // Where several SOURCEs are given: a folder's own name, which the paths
  // begin with and the copies go below.
  fs::path name;
};

// The folder's own name as given: "Кино" for "~/Музыка/Кино/", and for "."
// the name of the folder it stands for.
fs::path OwnName(const fs::path& folder) {
  fs::path path = folder.has_filename() ? folder : folder.parent_path();
  if (path.filename() == "." || path.filename() == "..") {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    path = absolute.has_filename() ? absolute : absolute.parent_path();
  }
  return path.filename();
}

// A top-level OUTPUT that is missing is made, as "cp -r" makes it: only the
// last component, whose parent must be there.
std::error_code CheckOutput(const CliOptions& options, FileSystem& fileSystem, Console& console, bool& created) {
  const fs::path& output = *options.copyTo;
  std::error_code error = fileSystem.CheckFolder(output);
  if (error == std::errc::no_such_file_or_directory) {
    const fs::path last = output.has_filename() ? output : output.parent_path();
    const fs::path parent = last.has_parent_path() ? last.parent_path() : fs::path(".");
    if (!fileSystem.CheckFolder(parent)) {
      if (auto createError = fileSystem.CreateFolder(output)) {
        console.err << OutputNotCreatedLine(output, createError) << '\n';
        return createError;
      }
      created = true;
      console.err << CreatedOutputLine(output, options.dryRun) << '\n';
      return {};
    }
  }
  if (error) console.err << StartFailureLine({RunFailureKind::OutputFolderMissing, output, error}) << '\n';
  return error;
}

std::error_code CheckSources(const CliOptions& options, FileSystem& fileSystem, Console& console,
                             std::vector<SourceRun>& runs) {
  const bool several = options.sources.size() > 1;
  for (const fs::path& source : options.sources) {
    const std::error_code error = fileSystem.CheckFolder(source);
    if (!error) {
      runs.push_back({source, {}, several ? OwnName(source) : fs::path()});
      continue;
    }
    FileStamp stamp;
    if (error == std::errc::not_a_directory && !fileSystem.Stamp(source.native(), stamp)) {
      if (!IsMp3Name(source.filename().native())) {
        console.err << NotMp3FileLine(source) << '\n';
        return std::make_error_code(std::errc::invalid_argument);
      }
      const fs::path parent = source.has_parent_path() ? source.parent_path() : fs::path(".");
      runs.push_back({parent, source.filename(), {}});
      continue;
    }
    console.err << StartFailureLine({RunFailureKind::SourceFolderMissing, source, error}) << '\n';
    return error;
  }
  return {};
}

void RunFolder(const CliOptions& options, const SourceRun& run, const TreeFolder& folder, FileSystem& fileSystem,
               TreeSink& sink) {
  sink.BeginFolder(run.name, folder.relative);
  const fs::path source = BelowFolder(run.folder, folder.relative);
  if (folder.listError) {
    sink.FolderFailed(OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, folder.listError}));
    return;
  }
  RecodeOptions recode{source, {}, options.copyTo.has_value(), options.tagsFromNames};
  recode.OnlyFile = run.onlyFile;
  recode.KeepCurrentCopies = options.update;
  recode.Text = options.text;
  if (options.copyTo) {
    const fs::path copyRelative = run.name.empty() ? folder.relative : run.name / folder.relative;
    if (auto error =
            MakeCopyFolder(fileSystem, *options.copyTo, copyRelative, options.text.scheme, recode.OutputFolder)) {
      NameList names;
      if (auto listError = fileSystem.ListFiles(source, names)) {
        sink.FolderFailed(OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, listError}));
        return;
      }
      sink.FilesFailed(names, FolderNotCreatedText(recode.OutputFolder, error));
      return;
    }
  }
  RecodeRun(recode, sink, fileSystem);
}

std::vector<TreeFolder> FoldersOf(const CliOptions& options, const SourceRun& run, FileSystem& fileSystem) {
  if (!options.recursive || !run.onlyFile.empty()) return {{}};
  return WalkTree(fileSystem, run.folder, options.copyTo);
}

}  // namespace

int RunOverTree(const CliOptions& options, FileSystem& realFileSystem, Console& console) {
  DryRunFileSystem dryRun(realFileSystem);
  FileSystem& fileSystem = options.dryRun ? static_cast<FileSystem&>(dryRun) : realFileSystem;
  std::vector<SourceRun> runs;
  if (CheckSources(options, fileSystem, console, runs)) return kNothingStarted;
  bool createdOutput = false;
  if (options.copyTo && CheckOutput(options, fileSystem, console, createdOutput)) return kNothingStarted;

  std::vector<std::vector<TreeFolder>> folders;
  for (const SourceRun& run : runs) folders.push_back(FoldersOf(options, run, fileSystem));
  ProgressLine progress(console.err, console.errIsTerminal);
  std::size_t filesInAll = 0;
  if (progress.shown())
    for (std::size_t i = 0; i < runs.size(); ++i)
      filesInAll += runs[i].onlyFile.empty() ? CountMp3Files(fileSystem, runs[i].folder, folders[i]) : 1;
  ReportWriter report(console.out, {options.json, options.quiet, options.verbose});
  TreeSink sink(report, progress, console, filesInAll);

  report.Header();
  std::vector<fs::path> written;
  for (std::size_t i = 0; i < runs.size() && !sink.stopped(); ++i) {
    for (const TreeFolder& folder : folders[i]) {
      if (console.stopRequested()) sink.Stop();
      if (sink.stopped()) break;
      RunFolder(options, runs[i], folder, fileSystem, sink);
    }
    if (sink.TakeFlushWanted()) {
      const fs::path& folder = options.copyTo ? *options.copyTo : runs[i].folder;
      if (std::find(written.begin(), written.end(), folder) == written.end()) written.push_back(folder);
    }
  }
  for (const fs::path& folder : written) {
    if (auto error = fileSystem.Flush(folder)) {
      sink.BeginFolder({});
      sink.RunFailed({RunFailureKind::FlushFailed, folder, error});
    }
  }
  progress.Clear();

  const RunCounts& counts = sink.counts();
  report.Summary(counts, options.dryRun, sink.stopped(), createdOutput);
  console.out << std::flush;
  if (!options.json)
    console.err << SummaryText(counts.files, counts.failed, counts.changed, options.dryRun, sink.stopped()) << '\n';
  if (sink.stopped()) return kStopped;
  return counts.failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace zorvint

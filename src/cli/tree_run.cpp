#include "cli/tree_run.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "cli/cli_messages.h"
#include "cli/dry_run_file_system.h"
#include "cli/folder_tree.h"
#include "cli/progress_line.h"
#include "cli/report_writer.h"
#include "cli/tree_sink.h"
#include "run/mp3_listing.h"
#include "run/flush_written.h"
#include "run/recode_run.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"
#include "ui/form/messages.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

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
fs::path CopyFolder(const fs::path& output, const fs::path& relative, Scheme scheme, std::size_t& names) {
  fs::path folder = output;
  names = 0;
  for (const fs::path& name : relative) {
    folder = JoinPath(folder, TextToName(Transliterated(NameToText(name), scheme)));
    ++names;
  }
  return folder;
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

// What the folders' runs share: the keys of every folder the walk reads, so
// that an output folder that is one of them (--copy-to SOURCE, or a link
// below OUTPUT that leads into the tree) is known to hold source files; and
// per output folder the names given to copies there, since two source
// folders whose names transliterate alike share one output folder.
struct TreeState {
  std::set<FileKey> sourceFolders;
  std::map<std::string, GivenNames> givenNames;
};

// Output folders are told apart by their paths with case folded, as the
// file system of a stick tells its names apart.
GivenNames& GivenNamesOf(TreeState& state, const fs::path& outputFolder) {
  std::string key;
  AppendFoldedName(outputFolder.native(), key);
  return state.givenNames[key];
}

// A top-level OUTPUT that is missing is made, as "cp -r" makes it: only the
// last component, whose parent must be there.
std::error_code CheckOutput(const CliOptions& options, FileSystem& fileSystem, Console& console, bool& created) {
  const fs::path& output = *options.copyTo;
  const std::error_code error = fileSystem.CheckFolder(output);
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

// The copy folders are made by the run, only when a copy goes into them.
RunResult RunFolder(const CliOptions& options, const SourceRun& run, const TreeFolder& folder,
                    const FolderFiles& files, FileSystem& fileSystem, TreeSink& sink, bool nothingChanged,
                    TreeState& state) {
  sink.BeginFolder(run.name, folder.relative);
  const fs::path source = BelowFolder(run.folder, folder.relative);
  for (const std::error_code& error : {folder.listError, files.error}) {
    if (!error) continue;
    sink.FolderFailed(
        OneLineRunFailureText({RunFailureKind::SourceFolderUnreadable, source, error}, nothingChanged));
    return {};
  }
  RecodeOptions recode{source, {}, options.copyTo.has_value(), options.tagsFromNames};
  recode.KeepCurrentCopies = options.update;
  recode.Text = options.text;
  recode.Id3v2 = options.id3v2;
  if (options.copyTo) {
    const fs::path copyRelative = run.name.empty() ? folder.relative : run.name / folder.relative;
    recode.OutputFolder = CopyFolder(*options.copyTo, copyRelative, options.text.scheme, recode.OutputFoldersToMake);
  }
  if (!options.copyTo) return RecodeListedFiles(recode, files.names, sink, fileSystem);
  // A folder still to be made is no source folder.
  FileKey output;
  recode.OutputHoldsSources =
      !fileSystem.Identify(recode.OutputFolder.native(), output) && state.sourceFolders.contains(output);
  return RecodeListedFiles(recode, files.names, sink, fileSystem, GivenNamesOf(state, recode.OutputFolder));
}

// A SOURCE's folders, each listed once for the count and the run.
struct SourceFolders {
  std::vector<TreeFolder> folders;
  std::vector<FolderFiles> listings;
};

SourceFolders ListSource(const CliOptions& options, const SourceRun& run, FileSystem& fileSystem) {
  SourceFolders source;
  source.folders = options.recursive && run.onlyFile.empty() ? WalkTree(fileSystem, run.folder, options.copyTo)
                                                             : std::vector<TreeFolder>{{}};
  source.listings.resize(source.folders.size());
  for (std::size_t i = 0; i < source.folders.size(); ++i) {
    FolderFiles& files = source.listings[i];
    files.error = fileSystem.ListFiles(BelowFolder(run.folder, source.folders[i].relative), files.names);
    if (files.error || run.onlyFile.empty()) continue;
    // Only the file named takes part, in the count and in the run.
    NameList only;
    for (std::size_t k = 0; k < files.names.size(); ++k)
      if (files.names[k] == run.onlyFile.native()) only.Add(files.names[k]);
    files.names = std::move(only);
  }
  return source;
}

TreeState StateOfTree(FileSystem& fileSystem, const CliOptions& options, const std::vector<SourceRun>& runs,
                      const std::vector<SourceFolders>& sources) {
  TreeState state;
  if (!options.copyTo) return state;
  for (std::size_t s = 0; s < runs.size(); ++s) {
    for (const TreeFolder& folder : sources[s].folders) {
      FileKey key;
      if (!fileSystem.Identify(BelowFolder(runs[s].folder, folder.relative).native(), key))
        state.sourceFolders.insert(key);
    }
  }
  return state;
}

}  // namespace

int RunOverTree(const CliOptions& options, FileSystem& realFileSystem, Console& console) {
  DryRunFileSystem dryRun(realFileSystem, options.copyTo.has_value());
  FileSystem& fileSystem = options.dryRun ? static_cast<FileSystem&>(dryRun) : realFileSystem;
  std::vector<SourceRun> runs;
  if (CheckSources(options, fileSystem, console, runs)) return kNothingStarted;
  bool createdOutput = false;
  if (options.copyTo && CheckOutput(options, fileSystem, console, createdOutput)) return kNothingStarted;

  ProgressLine progress(console.err, console.errIsTerminal);
  std::vector<SourceFolders> sources;
  std::size_t filesInAll = 0;
  for (const SourceRun& run : runs) {
    sources.push_back(ListSource(options, run, fileSystem));
    if (progress.shown()) filesInAll += CountMp3Files(sources.back().listings);
  }
  ReportWriter report(console.out, {options.json, options.quiet, options.verbose, options.id3v2});
  TreeSink sink(report, progress, console, filesInAll);

  TreeState state = StateOfTree(fileSystem, options, runs, sources);
  report.Header();
  RunResult written;
  for (std::size_t s = 0; s < runs.size(); ++s) {
    const SourceFolders& source = sources[s];
    for (std::size_t i = 0; i < source.folders.size() && sink.GoOn(); ++i) {
      const bool nothingChanged = options.dryRun || !written.WroteAnything();
      written.Add(
          RunFolder(options, runs[s], source.folders[i], source.listings[i], fileSystem, sink, nothingChanged,
                            state));
    }
  }
  sink.BeginFolder({});
  FlushWritten(written, fileSystem, sink);
  progress.Clear();

  const RunCounts& counts = sink.counts();
  report.Summary(counts, options.dryRun, sink.stopped(), createdOutput);
  console.out << std::flush;
  if (written.temporariesRemoved > 0) console.err << TemporariesRemovedText(written.temporariesRemoved) << '\n';
  // What standard output could not take, standard error is told, with why.
  if (sink.outputFailed() || console.out.fail()) {
    const std::error_code error = console.outError();
    console.err << SummaryText(counts.files, counts.failed, counts.changed, options.dryRun, OutputFailedText(error))
                << '\n';
    return error == std::errc::broken_pipe ? kBrokenPipe : kSomeFailed;
  }
  const int signal = sink.stopped() ? console.stopSignal() : 0;
  if (!options.json) {
    console.err << SummaryText(counts.files, counts.failed, counts.changed, options.dryRun,
                               signal ? StopText(signal) : std::string()) << '\n';
    if (options.id3v2) console.err << Id3v2SummaryText(counts.id3v2Recoded, counts.id3v2Kept, options.dryRun) << '\n';
  }
  if (signal) return kSignalExitBase + signal;
  return counts.failed > 0 ? kSomeFailed : kAllDone;
}

}  // namespace zorvint

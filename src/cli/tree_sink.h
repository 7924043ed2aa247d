#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "cli/progress_line.h"
#include "cli/report_writer.h"
#include "cli/tree_run.h"
#include "run/run_sink.h"

namespace zorvint {

// Takes what one folder's run tells, for the report, the counts and the
// progress line.
class TreeSink final : public RunSink {
 public:
  TreeSink(ReportWriter& report, ProgressLine& progress, Console& console, std::size_t filesInAll)
      : report_(report), progress_(progress), console_(console), filesInAll_(filesInAll) {}

  // prefix: the SOURCE's own name, where several are run.
  void BeginFolder(const std::filesystem::path& prefix, const std::filesystem::path& relative);
  void BeginFolder(const std::filesystem::path& relative) { BeginFolder({}, relative); }

  void AddRow(const ListRow& row) override;
  void RunFailed(const RunFailure& failure) override;
  void FileFailed(const FileFailure& failure) override;
  bool Progress(std::size_t, std::size_t) override { return FileDone(); }

  // A folder none of whose files could be done, told once.
  void FolderFailed(const std::string& reason);

  const RunCounts& counts() const { return counts_; }
  // Stopped by the user, or because the output could not be written.
  bool stopped() const { return stopped_ || outputFailed_; }
  bool outputFailed() const { return outputFailed_; }
  // Asked between two files.
  bool GoOn();

 private:
  // Returns whether to go on.
  bool FileDone();
  // The progress line shares the terminal with the table when both go there.
  void BeforeLine();

  ReportWriter& report_;
  ProgressLine& progress_;
  Console& console_;
  std::size_t filesInAll_;
  std::size_t filesDone_ = 0;
  std::string folderText_;
  bool stopped_ = false;
  bool outputFailed_ = false;
  RunCounts counts_;
};

}  // namespace zorvint

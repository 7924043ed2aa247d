#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "run/list_row.h"

namespace zorvint {

struct RunCounts {
  std::size_t files = 0;
  std::size_t failed = 0;   // files, and folders that could not be done at all
  std::size_t changed = 0;  // files whose tag was recoded to something new or built
  // With --id3v2: the ID3v2 tags changed, and those kept as they were.
  std::size_t id3v2Recoded = 0;
  std::size_t id3v2Kept = 0;
};

struct ReportStyle {
  bool json = false;
  bool quiet = false;    // failed files only
  bool verbose = false;  // an unchanged file says why
  bool id3v2 = false;    // each JSON object tells what became of the ID3v2 tag
};

// Writes a run's results to standard output: a tab-separated table with a
// header, or one JSON object per line. Every text is UTF-8.
class ReportWriter {
 public:
  ReportWriter(std::ostream& out, ReportStyle style) : out_(out), json_(style.json), style_(style) {}

  void Header();
  // path is the file's path below the top folder as found, in UTF-8.
  void Row(const std::string& path, const ListRow& row);
  void Failure(const std::string& path, const std::string& name, const std::string& reason);
  // In JSON only: the table's summary goes to standard error.
  void Summary(const RunCounts& counts, bool dryRun, bool stopped, bool createdOutput);

 private:
  std::ostream& out_;
  bool json_;
  ReportStyle style_;
  // One line's storage and one field's, reused from line to line.
  std::string line_;
  Text field_;
};

// The name of an outcome as the JSON output spells it.
const char* StatusName(TagOutcome outcome);
const char* StatusName(Id3v2Status status);

}  // namespace zorvint

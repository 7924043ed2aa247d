/*
 * Turns the events of a recode run into report lines, running counts and progress redraws.
 * BeginFolder has to come before a folder's rows and failures, because the text it stores is what
 * their paths begin with. FileDone and GoOn answer whether the run may continue, which ends once a
 * stop is requested or the output stream fails.
 */
#include "cli/tree_sink.h"

#include "cli/cli_messages.h"
#include "cli/folder_tree.h"
#include "translit/encoding.h"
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

}  // namespace

void TreeSink::BeginFolder(const fs::path& prefix, const fs::path& relative) {
  folderText_ = PathText(prefix.empty() ? relative : relative.empty() ? prefix : JoinPath(prefix, relative));
}

void TreeSink::AddRow(const ListRow& row) {
  BeforeLine();
  report_.Row(PathBelow(folderText_, row.SourceName), row);
  ++counts_.files;
  if (row.Outcome == TagOutcome::Recoded || row.Outcome == TagOutcome::Built) ++counts_.changed;
  if (row.Id3v2 && row.Id3v2->status == Id3v2Status::Recoded) ++counts_.id3v2Recoded;
  if (row.Id3v2 && row.Id3v2->status == Id3v2Status::Kept) ++counts_.id3v2Kept;
}

void TreeSink::RunFailed(const RunFailure& failure) { FolderFailed(OneLineRunFailureText(failure)); }

void TreeSink::FileFailed(const FileFailure& failure) {
  BeforeLine();
  report_.Failure(PathBelow(folderText_, failure.name), EncodeUtf8(failure.name), FileFailureText(failure));
  ++counts_.files;
  ++counts_.failed;
}

// Raises failed but not files, so failed can be the larger: one unreadable folder alone gives 0
// files, 1 failed.
void TreeSink::FolderFailed(const std::string& reason) {
  BeforeLine();
  report_.Failure(folderText_, {}, reason);
  ++counts_.failed;
}

bool TreeSink::GoOn() {
  // Once set it stays set, and stopRequested is not asked again.
  stopped_ = stopped_ || console_.stopRequested();
  // A report that cannot be written is no use; the run stops as on Ctrl+C.
  outputFailed_ = outputFailed_ || console_.out.fail();
  return !stopped();
}

bool TreeSink::FileDone() {
  ++filesDone_;
  progress_.Update(filesDone_, filesInAll_, folderText_);
  return GoOn();
}

void TreeSink::BeforeLine() {
  // With out redirected, report lines cannot collide with the progress line, so it stays on
  // screen.
  if (console_.outIsTerminal) progress_.Clear();
}

}  // namespace zorvint

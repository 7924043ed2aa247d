/*
 * Counts a run's failed files and remembers the list row of the first, so that the run's end can
 * report them and carry out a close that had to wait.
 */
#include "ui/form/window_run.h"

#include "ui/form/messages.h"

namespace zorvint {

void WindowRun::RowAdded(bool failed) {
  if (failed) {
    ++failedFiles_;
    // Taken before nextRow_ moves on, while it is still this row's index.
    if (!firstFailedRow_) firstFailedRow_ = nextRow_;
  }
  ++nextRow_;
}

void WindowRun::CloseAsked() {
  closeAsked_ = true;
  feedback_.Stop();
}

WindowRun::End WindowRun::Ended() const {
  End end;
  if (failedFiles_ > 0) end.warning = FailedFilesText(failedFiles_, feedback_.FilesInAll());
  end.rowToSelect = firstFailedRow_;
  end.close = closeAsked_;
  return end;
}

CloseAnswer AnswerToClose(const std::optional<WindowRun>& run) {
  return run ? CloseAnswer::StopRunThenClose : CloseAnswer::CloseNow;
}

}  // namespace zorvint

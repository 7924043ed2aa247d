#pragma once

// What a window decides about one run of its button, whatever its toolkit:
// a close asked for while the run lasts, and what the run's end shows.

#include <cstddef>
#include <optional>
#include <string>

#include "ui/form/run_feedback.h"

namespace zorvint {

// A close asked for between runs closes the window; during a run it stops
// the run after the current file, and the window closes once the run has
// ended, so that no file is left half done.
enum class CloseAnswer { CloseNow, StopRunThenClose };

class WindowRun {
 public:
  // rowsBefore: the rows the list holds from earlier runs.
  WindowRun(std::size_t rowsBefore, RunFeedback::Clock clock) : feedback_(std::move(clock)), nextRow_(rowsBefore) {}

  RunFeedback& Feedback() { return feedback_; }
  // Each row the run adds, in order.
  void RowAdded(bool failed);
  // Stops the run after the current file; the window closes once it has ended.
  void CloseAsked();

  struct End {
    // The warning box to show: the count of failed files.
    std::optional<std::string> warning;
    // The first failed row of the run: scrolled into view and selected, so
    // that the row the warning speaks of is on the screen.
    std::optional<std::size_t> rowToSelect;
    bool close = false;
  };
  End Ended() const;

 private:
  RunFeedback feedback_;
  std::size_t nextRow_;
  std::size_t failedFiles_ = 0;
  std::optional<std::size_t> firstFailedRow_;
  bool closeAsked_ = false;
};

// What a close does: now, or when the window's run has ended.
CloseAnswer AnswerToClose(const std::optional<WindowRun>& run);

}  // namespace zorvint

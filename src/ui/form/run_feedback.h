#pragma once

#include <cstddef>
#include <functional>
#include <system_error>

namespace zorvint {

// What a window does while a run holds its thread, whatever its toolkit: it
// lets the list show its new rows (and repaints) at most every
// kRepaintInterval, and less often when showing them costs much: never
// sooner than kRepaintCostFactor times what the last showing took, so that
// showing rows takes at most about a tenth of a run; once the run has
// lasted kDialogDelay with files still to go it shows a progress dialog;
// and a cancel in that dialog, or closing the window, stops the run between
// two files.
class RunFeedback {
 public:
  // Milliseconds from any fixed point.
  using Clock = std::function<long long()>;
  static constexpr long long kRepaintInterval = 50;
  static constexpr long long kRepaintCostFactor = 10;
  static constexpr long long kDialogDelay = 500;

  struct Step {
    bool repaint = false;     // show the new rows, update the dialog, pump events
    bool showDialog = false;  // the dialog is due now, for the first time
    bool goOn = true;         // the run takes its next file
  };

  explicit RunFeedback(Clock clock = SteadyClock());

  // After each file.
  Step Progress(std::size_t filesDone, std::size_t filesInAll);
  // Once a repaint that Progress asked for is done: what it cost sets the
  // time to the next one.
  void Repainted();
  // What a repaint during the final flush does.
  struct FlushStep {
    bool showDialog = false;   // the dialog is due now, for the first time
    bool sayFlushing = false;  // the dialog, shown, turns to FlushingText and loses its cancel
  };
  // Carries out the flush at the end of a run on a thread of its own and
  // meanwhile calls repaint every kRepaintInterval: the dialog is due once
  // the run has lasted kDialogDelay, and a dialog that is shown says that
  // the files are being written, once, at the first repaint that finds it.
  std::error_code Flush(const std::function<std::error_code()>& flush,
                        const std::function<void(const FlushStep& step)>& repaint);
  void Stop() { stopped_ = true; }
  bool Stopped() const { return stopped_; }
  bool DialogShown() const { return dialogShown_; }
  std::size_t FilesInAll() const { return filesInAll_; }

  static Clock SteadyClock();

 private:
  Clock clock_;
  long long start_;
  long long lastRepaint_;
  long long repaintInterval_ = kRepaintInterval;
  std::size_t filesInAll_ = 0;
  bool stopped_ = false;
  bool dialogShown_ = false;
};

}  // namespace zorvint

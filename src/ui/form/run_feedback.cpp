/*
 * Decides when a run repaints, shows its progress dialog and stops. Progress is asked after each
 * file, and Repainted must follow each repaint it orders; Flush then goes on with the same start
 * time and dialog state.
 */
#include "ui/form/run_feedback.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace zorvint {

RunFeedback::Clock RunFeedback::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<long long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

RunFeedback::RunFeedback(Clock clock) : clock_(std::move(clock)), start_(clock_()), lastRepaint_(start_) {}

RunFeedback::Step RunFeedback::Progress(std::size_t filesDone, std::size_t filesInAll) {
  filesInAll_ = filesInAll;
  Step step;
  const long long now = clock_();
  if (now - lastRepaint_ >= repaintInterval_) {
    lastRepaint_ = now;
    step.repaint = true;
    // Tested only when a repaint is due, so the dialog can come a little later than kDialogDelay.
    if (!dialogShown_ && now - start_ >= kDialogDelay && filesDone < filesInAll) {
      dialogShown_ = true;
      step.showDialog = true;
    }
  }
  step.goOn = !stopped_;
  return step;
}

void RunFeedback::Repainted() {
  // Measured from the moment Progress ordered the repaint: 20 ms sets the interval to 200, while 3
  // ms leaves it at 50.
  const long long cost = clock_() - lastRepaint_;
  repaintInterval_ = std::max(kRepaintInterval, kRepaintCostFactor * cost);
}

std::error_code RunFeedback::Flush(const std::function<std::error_code()>& flush,
                                   const std::function<void(const FlushStep& step)>& repaint) {
  std::future<std::error_code> flushed = std::async(std::launch::async, flush);
  bool saidFlushing = false;
  while (flushed.wait_for(std::chrono::milliseconds(kRepaintInterval)) != std::future_status::ready) {
    FlushStep step;
    step.showDialog = !dialogShown_ && clock_() - start_ >= kDialogDelay;
    if (step.showDialog) dialogShown_ = true;
    step.sayFlushing = dialogShown_ && !saidFlushing;
    saidFlushing = saidFlushing || step.sayFlushing;
    repaint(step);
  }
  // Hands on the flush's result, or rethrows on this thread what it threw.
  return flushed.get();
}

}  // namespace zorvint

#include "ui/form/run_feedback.h"

#include <chrono>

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
  if (now - lastRepaint_ >= kRepaintInterval) {
    lastRepaint_ = now;
    step.repaint = true;
    if (!dialogShown_ && now - start_ >= kDialogDelay && filesDone < filesInAll) {
      dialogShown_ = true;
      step.showDialog = true;
    }
  }
  step.goOn = !stopped_;
  return step;
}

}  // namespace zorvint

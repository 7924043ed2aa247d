#include "ui/form/run_feedback.h"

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

std::error_code RunFeedback::Flush(const std::function<std::error_code()>& flush,
                                   const std::function<void(bool showDialog)>& repaint) {
  std::future<std::error_code> flushed = std::async(std::launch::async, flush);
  while (flushed.wait_for(std::chrono::milliseconds(kRepaintInterval)) != std::future_status::ready) {
    const bool due = !dialogShown_ && clock_() - start_ >= kDialogDelay;
    if (due) dialogShown_ = true;
    repaint(due);
  }
  return flushed.get();
}

}  // namespace zorvint

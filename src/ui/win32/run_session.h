#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <system_error>

#include "ui/form/run_feedback.h"
#include "ui/win32/progress_window.h"
#include "ui/win32/report_list.h"

namespace zorvint {

// What the Win32 window does while a run holds its thread, following the
// run's RunFeedback: at the repaints it shows the new rows and handles the
// waiting messages, and once the run has lasted it shows a progress window
// whose cancel stops the run. The window stays enabled, so that its close
// box and its frame answer, but the clicks and keys meant for its controls
// are dropped, but for the list's, which can be scrolled meanwhile, up to
// the run's end.
class RunSession {
 public:
  // All of them outlive the session.
  RunSession(HWND window, HFONT font, ReportList& list, RunFeedback& feedback);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // After each file: whether the run goes on.
  bool Progress(std::size_t filesDone, std::size_t filesInAll);
  // Carries out the flush on a thread of its own and meanwhile repaints,
  // the progress window saying that the files are being written.
  std::error_code Flush(const std::function<std::error_code()>& flush);
  // Null unless shown.
  const ProgressWindow* Window() const { return progress_.get(); }

 private:
  void ShowProgressWindow(std::function<void()> onCancel);
  void PumpMessages();
  bool DropsInput(const MSG& message) const;

  HWND window_;
  HFONT font_;
  ReportList& list_;
  RunFeedback& feedback_;
  std::unique_ptr<ProgressWindow> progress_;
};

}  // namespace zorvint

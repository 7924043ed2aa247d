/*
 * Keeps the window responsive while a run occupies its thread, by handling waiting messages at the
 * moments RunFeedback picks. Progress is called after each file and Flush once at the end; both
 * show the new rows first, then open or update the progress window, then pump. DropsInput filters
 * input during the run, and again in the destructor for what is left.
 */
#include "ui/win32/run_session.h"

#include <utility>

namespace zorvint {
namespace {

bool IsKey(UINT message) {
  // Alt and its keys pass: Alt+F4 closes the window, as its close box does.
  return message >= WM_KEYFIRST && message <= WM_KEYLAST && message != WM_SYSKEYDOWN && message != WM_SYSKEYUP &&
         message != WM_SYSCHAR;
}

// Both ranges begin after the move messages, so moving the mouse is no click, while the wheel is.
bool IsClick(UINT message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCXBUTTONDBLCLK);
}

}  // namespace

RunSession::RunSession(HWND window, HFONT font, ReportList& list, RunFeedback& feedback)
    : window_(window), font_(font), list_(list), feedback_(feedback) {}

// Input made after the last repaint is dropped as well, not handled once
// the run has ended.
RunSession::~RunSession() {
  const std::pair<UINT, UINT> inputs[] = {
      {WM_KEYFIRST, WM_KEYLAST}, {WM_MOUSEFIRST, WM_MOUSELAST}, {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
  for (const auto& [first, last] : inputs) {
    MSG message;
    while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE)) {
      if (DropsInput(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool RunSession::Progress(std::size_t filesDone, std::size_t filesInAll) {
  const RunFeedback::Step step = feedback_.Progress(filesDone, filesInAll);
  // Between repaints nothing is drawn or pumped, so most of the work here is skipped.
  if (!step.repaint) return step.goOn;
  list_.ShowNewRows();
  if (step.showDialog) ShowProgressWindow([this] { feedback_.Stop(); });
  if (progress_) progress_->Show(filesDone, filesInAll);
  PumpMessages();
  feedback_.Repainted();
  // Asked anew rather than taken from step.goOn, since PumpMessages may just have handled a click
  // on cancel.
  return !feedback_.Stopped();
}

std::error_code RunSession::Flush(const std::function<std::error_code()>& flush) {
  list_.ShowNewRows();
  return feedback_.Flush(flush, [&](const RunFeedback::FlushStep& step) {
    // Nothing can be cancelled now, yet the callback must be callable: ProgressWindow calls it
    // unchecked, and an empty std::function would throw.
    if (step.showDialog) ShowProgressWindow([] {});
    if (progress_ && step.sayFlushing) progress_->ShowFlushing();
    PumpMessages();
  });
}

void RunSession::ShowProgressWindow(std::function<void()> onCancel) {
  progress_ = std::make_unique<ProgressWindow>(window_, font_, std::move(onCancel));
}

// The frame of the window (its close box, its edges) answers; its controls
// but the list do not.
bool RunSession::DropsInput(const MSG& message) const {
  if (message.hwnd == nullptr) return false;
  // The progress window is owned by window_ but not its child, so its input passes.
  const bool inWindow = message.hwnd == window_ || IsChild(window_, message.hwnd);
  if (!inWindow) return false;
  const HWND list = list_.Handle();
  if (message.hwnd == list || IsChild(list, message.hwnd)) return false;
  if (IsKey(message.message)) return true;
  if (!IsClick(message.message)) return false;
  // A press on the close box, WM_NCLBUTTONDOWN to window_, passes; WM_LBUTTONDOWN on its bare
  // client area is dropped.
  return message.hwnd != window_ || message.message < WM_NCLBUTTONDOWN || message.message > WM_NCXBUTTONDBLCLK;
}

void RunSession::PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has removed the quit message, so it is posted again for the outer loop;
      // returning at once avoids fetching it here again.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (DropsInput(message)) continue;
    // Handles Tab, Enter and Esc for the progress window; a message it takes is already
    // dispatched.
    if (progress_ && IsDialogMessageW(progress_->Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace zorvint

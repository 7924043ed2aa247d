#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>

namespace zorvint {

// The small window a long run shows over its owner: "n из N", a progress
// bar and "Отмена". Cancelling it, or closing it, calls onCancel; the run
// decides what follows.
class ProgressWindow {
 public:
  ProgressWindow(HWND owner, HFONT font, std::function<void()> onCancel);
  ~ProgressWindow();
  ProgressWindow(const ProgressWindow&) = delete;
  ProgressWindow& operator=(const ProgressWindow&) = delete;

  void Show(std::size_t done, std::size_t inAll);
  // What a run waits for after its last file, with nothing to cancel.
  void ShowFlushing();
  HWND Handle() const { return window_; }
  HWND CancelButton() const { return cancel_; }
  HWND Label() const { return label_; }
  HWND Bar() const { return bar_; }

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  std::function<void()> onCancel_;
  HWND window_ = nullptr;
  HWND label_ = nullptr;
  HWND bar_ = nullptr;
  HWND cancel_ = nullptr;
};

}  // namespace zorvint

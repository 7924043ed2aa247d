#pragma once

// The Win32 Form1 with its services answered and recorded, and what tests
// read back from its controls through their own messages.

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "ui/win32/form1.h"

struct ShownMessage {
  HWND owner;
  zorvint::MessageKind kind;
  std::wstring text;
};

struct ScreenRect {
  int left, top, width, height;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

class WindowHarness {
 public:
  explicit WindowHarness(zorvint::RunFeedback::Clock clock = zorvint::RunFeedback::SteadyClock());

  zorvint::Form1& window() { return window_; }
  HWND Control(std::string_view name) { return window_.Control(zorvint::Control(name).id); }
  void Click(std::string_view name);
  void SetText(std::string_view name, const std::wstring& text);
  std::wstring Text(std::string_view name);

  // What the chooser answers, first to last; then it answers nothing.
  std::deque<std::wstring> chooserAnswers;
  std::vector<HWND> chooserOwners;
  std::vector<std::wstring> openedAddresses;
  std::vector<ShownMessage> messages;

 private:
  zorvint::Form1 window_;
};

// Handles what is waiting in the thread's queue.
void PumpMessages();
std::wstring WindowText(HWND window);
// A window's place in its parent's client area.
ScreenRect PlaceInParent(HWND window);
ScreenRect OuterRect(HWND window);
// The list's rows as their four column texts joined by " | ", read with
// LVM_GETITEMTEXTW.
std::vector<std::wstring> ListRows(HWND list);
int ColumnWidth(HWND list, int column);

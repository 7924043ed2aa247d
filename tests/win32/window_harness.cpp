/*
 * Drives a real Form1 inside the test's own thread, with the form's outside services replaced by
 * lambdas that answer from a queue or record the call. Actions go to the controls as window
 * messages, and the free functions read results back from the window handles. Tests fill
 * chooserAnswers before the action that asks for a folder.
 */
#include "window_harness.h"

#include <commctrl.h>

// The lambdas capture this, so the harness must stay at one address. window_ is declared after the
// containers they use, so those exist before the form is built and outlive it.
WindowHarness::WindowHarness(zorvint::RunFeedback::Clock clock)
    : window_({
                  .chooseFolder =
                      [this](HWND owner) {
                        chooserOwners.push_back(owner);
                        if (chooserAnswers.empty()) return std::wstring();
                        std::wstring answer = chooserAnswers.front();
                        chooserAnswers.pop_front();
                        return answer;
                      },
                  .openAddress = [this](HWND, const std::wstring& address) { openedAddresses.push_back(address); },
                  .showMessage =
                      [this](HWND owner, zorvint::MessageKind kind, const std::wstring& text) {
                        messages.push_back({owner, kind, text});
                      },
              },
              std::move(clock)) {}

void WindowHarness::Click(std::string_view name) {
  SendMessageW(Control(name), BM_CLICK, 0, 0);
  // BM_CLICK is handled before SendMessageW returns; this then delivers whatever the click left
  // posted in the queue.
  PumpMessages();
}

void WindowHarness::SetText(std::string_view name, const std::wstring& text) {
  SendMessageW(Control(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring WindowHarness::Text(std::string_view name) { return WindowText(Control(name)); }

void PumpMessages() {
  MSG message;
  // PeekMessageW returns false on an empty queue, so the loop ends instead of waiting.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::wstring WindowText(HWND window) {
  // One extra place holds the terminator: "abc" gets 4, GetWindowTextW returns 3, and the resize
  // drops the null.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

ScreenRect PlaceInParent(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  // The RECT is mapped as two points, its top-left and bottom-right corners.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

ScreenRect OuterRect(HWND window) {
  RECT place{};
  GetWindowRect(window, &place);
  return {place.left, place.top, place.right - place.left, place.bottom - place.top};
}

std::vector<std::wstring> ListRows(HWND list) {
  std::vector<std::wstring> rows;
  const int count = ListView_GetItemCount(list);
  for (int item = 0; item < count; ++item) {
    std::wstring row;
    for (int column = 0; column < 4; ++column) {
      // Cell text beyond 511 characters is cut off.
      wchar_t text[512] = {};
      ListView_GetItemText(list, item, column, text, static_cast<int>(std::size(text)));
      row += (column > 0 ? L" | " : L"") + std::wstring(text);
    }
    rows.push_back(row);
  }
  return rows;
}

int ColumnWidth(HWND list, int column) { return ListView_GetColumnWidth(list, column); }

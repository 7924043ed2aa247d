// The Win32 window's list as a person meets it: painted anew after a
// resize, following a run's last row, and a tooltip with a failed row's
// whole reason.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "window_harness.h"

namespace {

using zorvint::FileFailure;
using zorvint::FileFailureKind;
using zorvint::ListRow;

ListRow Row(int k) {
  const std::string digits = std::to_string(k);
  const std::u32string number(digits.begin(), digits.end());
  return {U"Pesnya " + number + U".mp3", U"Pesnya " + number, U"Ispolnitel'", U"Al'bom"};
}

// A run of rows rows through the window's sink, as RecodeRun hands them in;
// failedAt is the one that fails.
void RunRows(zorvint::Form1& window, int first, int rows, int failedAt = -1) {
  zorvint::RunSink& sink = window;
  window.RunWith([&] {
    for (int k = first; k < first + rows; ++k) {
      if (k == failedAt)
        sink.FileFailed({FileFailureKind::OpenFailed, Row(k).Name, std::make_error_code(std::errc::permission_denied)});
      else
        sink.AddRow(Row(k));
      sink.Progress(static_cast<std::size_t>(k - first + 1), static_cast<std::size_t>(rows));
    }
  });
}

std::size_t LastRowInView(const zorvint::Form1& window) { return window.List().LastRowInView().value_or(9999); }

// Whether all of the list's client area waits to be painted.
bool WhollyInvalid(HWND list) {
  RECT client{};
  GetClientRect(list, &client);
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  HRGN whole = CreateRectRgnIndirect(&client);
  const int kind = GetUpdateRgn(list, update, FALSE);
  const bool all = kind != NULLREGION && kind != ERROR && CombineRgn(whole, whole, update, RGN_DIFF) == NULLREGION;
  DeleteObject(update);
  DeleteObject(whole);
  return all;
}

// The list, scrolled to its end, grows with the window: its rows move
// within it, and what it drew before must not stay where they were.
TEST(Win32ReportList, PaintedWholeAfterAResizeOrMaximise) {
  for (const bool maximise : {false, true}) {
    SCOPED_TRACE(maximise ? "maximised" : "dragged by +100,+100");
    WindowHarness harness;
    harness.window().Show();
    RunRows(harness.window(), 0, 40);
    HWND list = harness.Control("ListView1");
    ListView_SetItemState(list, 39, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendMessageW(list, WM_KEYDOWN, VK_END, 0);
    UpdateWindow(harness.window().Handle());
    UpdateWindow(list);
    ASSERT_EQ(GetUpdateRect(list, nullptr, FALSE), FALSE);

    if (maximise) {
      ShowWindow(harness.window().Handle(), SW_MAXIMIZE);
    } else {
      const ScreenRect outer = OuterRect(harness.window().Handle());
      SetWindowPos(harness.window().Handle(), nullptr, 0, 0, outer.width + 100, outer.height + 100,
                   SWP_NOMOVE | SWP_NOZORDER);
    }
    EXPECT_TRUE(WhollyInvalid(list));
  }
}

TEST(Win32ReportList, FollowsTheLastRowUnlessScrolledAway) {
  WindowHarness harness;
  harness.window().Show();
  RunRows(harness.window(), 0, 60);
  EXPECT_EQ(LastRowInView(harness.window()), 59u);
  RunRows(harness.window(), 60, 20);
  EXPECT_EQ(LastRowInView(harness.window()), 79u);

  HWND list = harness.Control("ListView1");
  ListView_EnsureVisible(list, 0, FALSE);
  const std::size_t scrolledTo = LastRowInView(harness.window());
  ASSERT_LT(scrolledTo, 30u);
  RunRows(harness.window(), 80, 20);
  EXPECT_EQ(LastRowInView(harness.window()), scrolledTo);
}

// At the end the first failed row is scrolled into view and selected.
TEST(Win32ReportList, TheFirstFailedRowIsShownAtTheEnd) {
  WindowHarness harness;
  harness.window().Show();
  RunRows(harness.window(), 0, 60, 4);
  HWND list = harness.Control("ListView1");
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 4);
  const int top = ListView_GetTopIndex(list);
  EXPECT_LE(top, 4);
  EXPECT_GT(top + ListView_GetCountPerPage(list), 4);
  ASSERT_EQ(harness.messages.size(), 1u);
}

// The pointer resting on a failed row, in a column of its own or not,
// brings up the tooltip with the whole reason.
TEST(Win32ReportList, AFailedRowsTooltipShowsTheWholeReason) {
  WindowHarness harness;
  harness.window().Show();
  RunRows(harness.window(), 0, 3, 1);
  HWND list = harness.Control("ListView1");
  HWND tip = harness.window().List().ToolTip();
  ASSERT_NE(tip, nullptr);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 10);

  RECT cell{};
  ListView_GetSubItemRect(list, 1, 2, LVIR_BOUNDS, &cell);
  POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ClientToScreen(list, &point);
  SetCursorPos(point.x, point.y);
  ScreenToClient(list, &point);
  PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  const DWORD start = GetTickCount();
  while (!IsWindowVisible(tip) && GetTickCount() - start < 2000) {
    PumpMessages();
    Sleep(10);
  }
  ASSERT_TRUE(IsWindowVisible(tip));
  EXPECT_EQ(WindowText(tip), L"Не удалось открыть: нет доступа");
}

}  // namespace

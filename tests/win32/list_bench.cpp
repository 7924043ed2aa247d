// How the cost of a row in the Win32 window's list grows with the list: rows
// go in through the window's sink during a run, with the repaints the run
// makes (at most every 50 ms), and the cost per row of the last tenth of a
// long list is printed against that of its first tenth, measured in the same
// run. For contrast, a few hundred rows with the list told of every row on
// its own, as a list that is not owner-data would be. Each row stands for a
// file and waits kFileWork first, so that the repaints spread over the run as
// they do in a real one.
//
//   list_bench.exe [rows]      (default 100000; under Wine, any display)

#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "counting_sink.h"
#include "list_timing.h"
#include "ui/win32/form1.h"

namespace {

using Clock = std::chrono::steady_clock;
using zorvint::testing::NumberedRow;

constexpr auto kFileWork = std::chrono::microseconds(20);

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

void DoFileWork() {
  const Clock::time_point until = Clock::now() + kFileWork;
  while (Clock::now() < until) {
  }
}

// Seconds per row for each tenth of the rows.
std::vector<double> FillList(int rows, bool rowByRow) {
  zorvint::Form1 window({
      .chooseFolder = [](HWND) { return std::wstring(); },
      .openAddress = [](HWND, const std::wstring&) {},
      .showMessage = [](HWND, zorvint::MessageKind, const std::wstring&) {},
  });
  window.Show();
  HWND list = window.Control(zorvint::ControlId::ListView1);
  zorvint::RunSink& sink = window;
  std::vector<double> perRow;
  window.RunWith([&] {
    zorvint::testing::TenthsClock tenths(rows);
    for (int k = 0; k < rows; ++k) {
      DoFileWork();
      sink.AddRow(NumberedRow(k));
      if (rowByRow) ListView_SetItemCountEx(list, k + 1, LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
      sink.Progress(static_cast<std::size_t>(k + 1), static_cast<std::size_t>(rows));
      tenths.RowAdded();
    }
    perRow = tenths.perRow();
  });
  if (ListView_GetItemCount(list) != rows) {
    std::fprintf(stderr, "the list shows %d rows of %d\n", ListView_GetItemCount(list), rows);
    std::exit(1);
  }
  return perRow;
}

// The same rows against a sink that keeps nothing: what the run costs
// without the window.
double Baseline(int rows) {
  zorvint::testing::CountingSink sink;
  const Clock::time_point start = Clock::now();
  for (int k = 0; k < rows; ++k) {
    DoFileWork();
    sink.AddRow(NumberedRow(k));
    sink.Progress(static_cast<std::size_t>(k + 1), static_cast<std::size_t>(rows));
  }
  return Seconds(Clock::now() - start) / rows;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  const int rows = std::max(10, argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 100000) / 10 * 10;
  const double baseline = Baseline(rows);
  std::printf("%-28s %7d rows: %8.2f us/row\n", "null sink (baseline)", rows, baseline * 1e6);
  const std::vector<double> batched = FillList(rows, false);
  zorvint::testing::ReportTenths("at repaints (the window)", rows, batched);
  double total = 0;
  for (double tenth : batched) total += tenth / 10;
  std::printf("window / null sink, per row: %.2f\n", total / baseline);
  const std::vector<double> single = FillList(200, true);
  zorvint::testing::ReportTenths("row by row (for contrast)", 200, single);
  std::printf("row by row / at repaints, per row: %.0f\n", single.back() / batched.back());
  return 0;
}

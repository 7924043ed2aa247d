/*
 * Makes numbered rows, times them in slices of a tenth and prints how the last tenth compares with
 * the first, which shows whether adding a row slows down as the list grows.
 */
#include "list_timing.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace zorvint::testing {

ListRow NumberedRow(int k) {
  const std::string number = std::to_string(k);
  const auto text = [&number](std::u32string_view prefix) {
    Text text(prefix);
    text.append(number.begin(), number.end());
    return text;
  };
  return {text(U"Ispolnitel' - Pesnya nomer "), text(U"Pesnya nomer "), text(U"Ispolnitel' "), text(U"Al'bom ")};
}

void TenthsClock::RowAdded() {
  // For 1005 rows a slice is 100, so the last 5 rows go unreported.
  if (++added_ % slice_ != 0) return;
  const Clock::time_point now = Clock::now();
  perRow_.push_back(std::chrono::duration<double>(now - sliceStart_).count() / slice_);
  // The next slice starts at the same reading, so no time falls between slices.
  sliceStart_ = now;
}

void ReportTenths(const char* title, int rows, const std::vector<double>& perRow) {
  // perRow must hold at least one slice.
  const double first = perRow.front(), last = perRow.back();
  std::printf("%-28s %7d rows: first tenth %8.2f us/row, last tenth %8.2f us/row, last/first %.2f\n", title, rows,
              first * 1e6, last * 1e6, last / first);
}

}  // namespace zorvint::testing

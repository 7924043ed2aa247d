#pragma once

// What the list benchmarks of both windows share: the rows they add, the
// cost per row of each tenth of a long list, and the line that tells it.

#include <chrono>
#include <vector>

#include "run/list_row.h"

namespace zorvint::testing {

// Row k of a long list: texts as a run gives transliterated tags, each
// ending in k.
ListRow NumberedRow(int k);

// Seconds per row for each tenth of a list of rows, timed from the clock's
// making: RowAdded after each row.
class TenthsClock {
 public:
  explicit TenthsClock(int rows) : slice_(rows / 10) {}
  void RowAdded();
  const std::vector<double>& perRow() const { return perRow_; }

 private:
  using Clock = std::chrono::steady_clock;
  int slice_;
  int added_ = 0;
  Clock::time_point sliceStart_ = Clock::now();
  std::vector<double> perRow_;
};

// The first and the last tenth's cost per row, and the one against the other.
void ReportTenths(const char* title, int rows, const std::vector<double>& perRow);

}  // namespace zorvint::testing

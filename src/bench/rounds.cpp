/*
 * Times competing variants and prints their statistics. RunRounds surrounds each timed call with
 * untimed preparation, sync, optional cache drop and check, and gathers the seconds into one
 * Timing per variant, at that variant's index. PrintTimings and Ratio then work from the medians,
 * so at least one round is needed.
 */
#include "rounds.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "page_cache.h"

namespace zorvint::bench {

// Sorts a copy, so seconds keeps the order run. Of 1, 2, 4, 9 it gives 3, the mean of the middle
// two; seconds must not be empty.
double Timing::Median() const {
  std::vector<double> sorted = seconds;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t middle = sorted.size() / 2;
  return sorted.size() % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

double Timing::Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
double Timing::Max() const { return *std::max_element(seconds.begin(), seconds.end()); }

double Ratio(const Timing& numerator, const Timing& denominator) {
  return numerator.Median() / denominator.Median();
}

std::vector<Timing> RunRounds(const std::vector<Variant>& variants, int rounds, Cache cache,
                              const std::string& syncFolder) {
  using Clock = std::chrono::steady_clock;
  std::vector<Timing> timings(variants.size());
  const auto runOne = [&](const Variant& variant) {
    variant.prepare();
    SyncFileSystem(syncFolder);
    // Comes after prepare and the sync, since both may bring pages back into the cache.
    if (cache == Cache::Cold) {
      std::string reason;
      if (!DropCaches(reason)) throw std::runtime_error(reason);
    }
    const auto start = Clock::now();
    variant.work();
    const auto stop = Clock::now();
    variant.check();
    return std::chrono::duration<double>(stop - start).count();
  };
  // These times are discarded, but a failed check still throws.
  if (cache == Cache::Warm)
    for (const auto& variant : variants) runOne(variant);
  for (int round = 0; round < rounds; ++round)
    for (std::size_t i = 0; i < variants.size(); ++i) timings[i].seconds.push_back(runOne(variants[i]));
  return timings;
}

// Both vectors must match index by index and hold at least one entry. A median of 0.5 s over 1000
// items prints as 500.0 ms and 500.00 us per item.
void PrintTimings(const std::string& title, const std::vector<Variant>& variants,
                  const std::vector<Timing>& timings, std::size_t items, const char* itemName) {
  std::printf("\n%s, %zu rounds\n", title.c_str(), timings.front().seconds.size());
  std::printf("  %-32s %10s %10s %10s %12s\n", "", "median ms", "min ms", "max ms", (std::string("per ") + itemName).c_str());
  for (std::size_t i = 0; i < variants.size(); ++i) {
    const Timing& timing = timings[i];
    std::printf("  %-32s %10.1f %10.1f %10.1f %9.2f us\n", variants[i].name.c_str(), timing.Median() * 1e3,
                timing.Min() * 1e3, timing.Max() * 1e3, timing.Median() * 1e6 / static_cast<double>(items));
  }
  std::fflush(stdout);
}

}  // namespace zorvint::bench

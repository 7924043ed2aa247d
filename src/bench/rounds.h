#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace zorvint::bench {

// One of the things a group of rounds compares.
struct Variant {
  std::string name;
  // Untimed, before each round: puts the corpus back as the work needs it.
  std::function<void()> prepare;
  // Timed.
  std::function<void()> work;
  // Untimed, after each round: throws when the work was not done.
  std::function<void()> check;
};

struct Timing {
  std::vector<double> seconds;  // one per round, in the order run
  double Median() const;
  double Min() const;
  double Max() const;
};

enum class Cache { Warm, Cold };

// Runs the variants in interleaved rounds (A B C A B C ...), so that a slow
// patch of a shared machine hits all of them alike. Warm rounds follow one
// untimed round of each variant; cold ones start with the caches dropped.
// Before each round the variant's prepare runs and the file system holding
// syncFolder is synced, both untimed.
std::vector<Timing> RunRounds(const std::vector<Variant>& variants, int rounds, Cache cache,
                              const std::string& syncFolder);

// Prints one line per variant (median, min, max, per item) under a title.
void PrintTimings(const std::string& title, const std::vector<Variant>& variants,
                  const std::vector<Timing>& timings, std::size_t items, const char* itemName);

double Ratio(const Timing& numerator, const Timing& denominator);

}  // namespace zorvint::bench

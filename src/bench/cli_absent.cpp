/*
 * Defines the command-line benchmarks for a build without the command line: each ignores its
 * arguments, measures nothing, leaves the folders alone and returns nullopt, so callers link and
 * run unchanged.
 */
#include "cli_bench.h"

namespace zorvint::bench {

std::optional<double> CommandLineToNullSink(const std::filesystem::path&, std::size_t, std::size_t,
                                            const MeasureRounds&) {
  return std::nullopt;
}

std::optional<double> UpdateSecondRunToFirst(const std::filesystem::path&, std::size_t, std::size_t,
                                             const MeasureRounds&) {
  return std::nullopt;
}

std::optional<double> Id3v2InPlaceToId3v1Only(const std::filesystem::path&, std::size_t, std::size_t,
                                              const MeasureRounds&) {
  return std::nullopt;
}

}  // namespace zorvint::bench

#pragma once

#include <cstddef>

#include "run/run_sink.h"

namespace zorvint::testing {

// A sink that keeps nothing, as a window that shows rows keeps its own: the
// run's own cost without a window. It counts, so that a run in which files
// failed is not taken for a fast one.
class CountingSink final : public RunSink {
 public:
  void AddRow(const ListRow&) override { ++rows; }
  void RunFailed(const RunFailure&) override { ++runFailures; }
  void FileFailed(const FileFailure&) override { ++fileFailures; }
  bool Progress(std::size_t, std::size_t) override { return true; }

  std::size_t rows = 0;
  std::size_t runFailures = 0;
  std::size_t fileFailures = 0;
};

}  // namespace zorvint::testing

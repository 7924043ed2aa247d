#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include "run/run_sink.h"

namespace zorvint::bench {

// The main window, offscreen, as a run's sink.
class WindowUnderTest {
 public:
  virtual ~WindowUnderTest() = default;
  // A fresh window with an empty list; the old one is gone.
  virtual void Recreate() = 0;
  virtual RunSink& sink() = 0;
  virtual std::size_t RowsShown() const = 0;
};

// Nothing when the program was built without the window.
std::unique_ptr<WindowUnderTest> MakeWindowUnderTest(int& argc, char** argv);

// In a process of its own: how much the peak resident memory grows while the
// window's list takes rows rows, per row. Nothing without the window.
std::optional<double> MeasureBytesPerRow(int& argc, char** argv, std::size_t rows);

}  // namespace zorvint::bench

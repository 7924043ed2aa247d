#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>

namespace zorvint::bench {

// The main window on the offscreen platform.
class WindowUnderTest {
 public:
  virtual ~WindowUnderTest() = default;
  // A fresh window with an empty list, shown; the old one is gone.
  virtual void Recreate() = 0;
  // An in-place run of folder started with the window's button, as a user
  // starts one, with the window as the run's sink; returns when the window
  // has shown its rows.
  virtual void RunInPlace(const std::filesystem::path& folder) = 0;
  virtual std::size_t RowsShown() const = 0;
};

// Nothing when the program was built without the window.
std::unique_ptr<WindowUnderTest> MakeWindowUnderTest(int& argc, char** argv);

// In a process of its own: how much the peak resident memory grows while the
// window's list takes rows rows, per row. Nothing without the window.
std::optional<double> MeasureBytesPerRow(int& argc, char** argv, std::size_t rows);

}  // namespace zorvint::bench

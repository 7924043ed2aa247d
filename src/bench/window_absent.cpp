// Built when the window is not: the window's figures are then left out.

#include "window_bench.h"

namespace zorvint::bench {

std::unique_ptr<WindowUnderTest> MakeWindowUnderTest(int&, char**) { return nullptr; }

std::optional<double> MeasureBytesPerRow(int&, char**, std::size_t) { return std::nullopt; }

}  // namespace zorvint::bench

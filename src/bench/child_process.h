#pragma once

#include <cstddef>
#include <optional>

namespace zorvint::bench {

// Runs this program again with --measure-rows, so that the list's memory is
// measured in a process that did nothing else before. Nothing when the child
// could not measure (it prints nothing then).
std::optional<double> BytesPerRowInChild(std::size_t rows);

}  // namespace zorvint::bench

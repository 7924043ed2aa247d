#pragma once

#include <string>

namespace zorvint {

// Text in memory: one element per Unicode character, so that field widths and
// "the first N characters" are plain index arithmetic.
using Text = std::u32string;

}  // namespace zorvint

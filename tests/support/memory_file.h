#pragma once

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "tag/block_file.h"

namespace zorvint::testing {

// A file's bytes in memory: reads past the end fail, writes past it grow it.
// Any operation before the first byte fails and is remembered, since no
// caller may ever try one.
class MemoryFile final : public BlockFile {
 public:
  explicit MemoryFile(std::vector<std::uint8_t> bytes) : bytes(std::move(bytes)) {}
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> out) override {
    if (offset < 0) return BeforeStart();
    if (static_cast<std::size_t>(offset) + out.size() > bytes.size()) return std::make_error_code(std::errc::io_error);
    std::copy_n(bytes.begin() + offset, out.size(), out.begin());
    return {};
  }
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> in) override {
    if (offset < 0) return BeforeStart();
    if (static_cast<std::size_t>(offset) + in.size() > bytes.size()) bytes.resize(offset + in.size());
    std::copy(in.begin(), in.end(), bytes.begin() + offset);
    return {};
  }
  std::vector<std::uint8_t> bytes;
  bool triedBeforeStart = false;

 private:
  std::error_code BeforeStart() {
    triedBeforeStart = true;
    return std::make_error_code(std::errc::invalid_argument);
  }
};

}  // namespace zorvint::testing

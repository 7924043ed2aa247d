#pragma once

#include <cstdint>
#include <span>
#include <system_error>

namespace zorvint {

// An open file as the tag block operations see it: bytes at 0-based offsets.
// A read that cannot fill the whole span, or a write that cannot place every
// byte, is an error.
class BlockFile {
 public:
  virtual ~BlockFile() = default;
  virtual std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) = 0;
  virtual std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace zorvint

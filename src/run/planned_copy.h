#pragma once

#include <cstdint>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

// A copy that is not made: it reads as the source does, and what recoding
// writes is kept here instead, over the source's bytes, so that what the
// copy would hold can be compared with a file that may hold it already.
class PlannedCopy final : public OpenFile {
 public:
  explicit PlannedCopy(OpenFile& source) : source_(source), length_(source.LengthWhenOpened()) {}

  std::int64_t LengthWhenOpened() const override { return source_.LengthWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return source_.CurrentLength(length); }
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  std::error_code Truncate(std::int64_t length) override;
  std::error_code Close() override { return {}; }

  // Whether file holds exactly the bytes the copy would.
  std::error_code Matches(OpenFile& file, bool& same);

 private:
  // A write, or with no bytes a cut to offset, in the order they came.
  struct Change {
    std::int64_t offset;
    std::vector<std::uint8_t> bytes;
    bool cut = false;
  };

  OpenFile& source_;
  std::int64_t length_;
  std::vector<Change> changes_;
};

}  // namespace zorvint

#pragma once

#include <cstdint>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

// A copy that is not made: it reads as the source does, and the block that
// recoding writes is kept here instead, so that what the copy would hold can
// be compared with a file that may hold it already.
class PlannedCopy final : public OpenFile {
 public:
  explicit PlannedCopy(OpenFile& source) : source_(source) {}

  std::int64_t LengthWhenOpened() const override { return source_.LengthWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return source_.CurrentLength(length); }
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  std::error_code Truncate(std::int64_t length) override;
  std::error_code Close() override { return {}; }

  // Whether file holds exactly the bytes the copy would: the same length,
  // the source's bytes and the written block where it was written.
  std::error_code Matches(OpenFile& file, bool& same);

 private:
  std::error_code SameRange(OpenFile& file, std::int64_t from, std::int64_t to, bool& same);

  OpenFile& source_;
  std::int64_t writtenAt_ = -1;
  std::vector<std::uint8_t> written_;
  // Set when recoding wrote anything but one block, which no comparison here
  // follows; the copy then matches nothing.
  bool unplanned_ = false;
};

}  // namespace zorvint

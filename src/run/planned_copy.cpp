#include "run/planned_copy.h"

#include <algorithm>

namespace zorvint {
namespace {

constexpr std::size_t kCompareChunk = std::size_t{64} << 10;

}  // namespace

std::error_code PlannedCopy::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  return source_.ReadAt(offset, bytes);
}

std::error_code PlannedCopy::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (writtenAt_ >= 0 && offset != writtenAt_) unplanned_ = true;
  writtenAt_ = offset;
  written_.assign(bytes.begin(), bytes.end());
  return {};
}

std::error_code PlannedCopy::Truncate(std::int64_t) {
  unplanned_ = true;
  return {};
}

std::error_code PlannedCopy::Matches(OpenFile& file, bool& same) {
  same = false;
  if (unplanned_) return {};
  const std::int64_t length = source_.LengthWhenOpened();
  const bool wrote = writtenAt_ >= 0;
  const auto writtenEnd = writtenAt_ + static_cast<std::int64_t>(written_.size());
  if (file.LengthWhenOpened() != (wrote ? std::max(length, writtenEnd) : length)) return {};
  if (auto error = SameRange(file, 0, wrote ? std::min(writtenAt_, length) : length, same); error || !same)
    return error;
  if (!wrote) return {};
  std::vector<std::uint8_t> there(written_.size());
  if (auto error = file.ReadAt(writtenAt_, there)) return error;
  same = there == written_;
  return {};
}

std::error_code PlannedCopy::SameRange(OpenFile& file, std::int64_t from, std::int64_t to, bool& same) {
  std::vector<std::uint8_t> ours(kCompareChunk), theirs(kCompareChunk);
  same = true;
  for (std::int64_t at = from; at < to;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(to - at, kCompareChunk));
    const std::span<std::uint8_t> a(ours.data(), count), b(theirs.data(), count);
    if (auto error = source_.ReadAt(at, a)) return error;
    if (auto error = file.ReadAt(at, b)) return error;
    if (!std::equal(a.begin(), a.end(), b.begin())) {
      same = false;
      return {};
    }
    at += static_cast<std::int64_t>(count);
  }
  return {};
}

}  // namespace zorvint

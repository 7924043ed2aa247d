/*
 * Answers reads as the file would after recoding, while the source stays unwritten. WriteAt and
 * Truncate append to one list of changes and move length_; ReadAt lays that list over the source's
 * bytes, oldest first, and Matches compares the result with another file chunk by chunk. Matches
 * therefore belongs after the last write.
 */
#include "run/planned_copy.h"

#include <algorithm>

#include "run/file_errors.h"

namespace zorvint {
namespace {

constexpr std::size_t kCompareChunk = std::size_t{64} << 10;

}  // namespace

// The source's bytes, then every change over them in turn: past a cut, the
// bytes a later write leaves out read as zeros, as in a file.
std::error_code PlannedCopy::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  const auto end = offset + static_cast<std::int64_t>(bytes.size());
  if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
  if (end > length_) return FileError::UnexpectedEnd;
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  // With a 100-byte source, 20 bytes at 90 take 10 from it; from 120 on the count is negative and
  // the zeros stay.
  const std::int64_t fromSource = std::min(end, source_.LengthWhenOpened()) - offset;
  if (fromSource > 0)
    if (auto error = source_.ReadAt(offset, bytes.first(static_cast<std::size_t>(fromSource)))) return error;
  for (const Change& change : changes_) {
    if (change.cut) {
      // A cut at 50 zeros a read at 40 from its byte 10 on; writes later in the list may fill that
      // again.
      if (change.offset < end)
        std::fill(bytes.begin() + std::max<std::int64_t>(change.offset - offset, 0), bytes.end(), std::uint8_t{0});
      continue;
    }
    const auto changeEnd = change.offset + static_cast<std::int64_t>(change.bytes.size());
    const std::int64_t from = std::max(offset, change.offset), to = std::min(end, changeEnd);
    if (from < to)
      std::copy(change.bytes.begin() + (from - change.offset), change.bytes.begin() + (to - change.offset),
                bytes.begin() + (from - offset));
  }
  return {};
}

std::error_code PlannedCopy::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  if (offset < 0) return std::make_error_code(std::errc::invalid_argument);
  changes_.push_back({offset, {bytes.begin(), bytes.end()}});
  length_ = std::max(length_, offset + static_cast<std::int64_t>(bytes.size()));
  return {};
}

std::error_code PlannedCopy::Truncate(std::int64_t length) {
  // The flag is needed because an empty write has no bytes either.
  changes_.push_back({length, {}, true});
  length_ = length;
  return {};
}

std::error_code PlannedCopy::Matches(OpenFile& file, bool& same) {
  same = false;
  // Differing lengths settle it without reading; equal ones keep each chunk below within both
  // files.
  if (file.LengthWhenOpened() != length_) return {};
  std::vector<std::uint8_t> ours(kCompareChunk), theirs(kCompareChunk);
  for (std::int64_t at = 0; at < length_;) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(length_ - at, kCompareChunk));
    const std::span<std::uint8_t> a(ours.data(), count), b(theirs.data(), count);
    if (auto error = ReadAt(at, a)) return error;
    if (auto error = file.ReadAt(at, b)) return error;
    if (!std::equal(a.begin(), a.end(), b.begin())) return {};
    at += static_cast<std::int64_t>(count);
  }
  same = true;
  return {};
}

}  // namespace zorvint

#pragma once

#include <array>
#include <cstdint>
#include <system_error>

#include "tag/block_file.h"
#include "tag/tag_record.h"

namespace zorvint {

using TagBytes = std::array<std::uint8_t, kTagBlockSize>;

// The 1-based position of the block's first byte in a file of the given
// length: length - 127. For a file shorter than a block it lies before the
// file's first byte (below 1), and such a file has no tag.
std::int64_t TagPosition(std::int64_t fileLength);
bool HasRoomForTag(std::int64_t fileLength);

// Byte layout of the block; DecodeTag and EncodeTag are exact inverses.
TagRecord DecodeTag(const TagBytes& bytes);
TagBytes EncodeTag(const TagRecord& tag);

// Positions are 1-based, as TagPosition gives them.
std::error_code ReadMarker(BlockFile& file, std::int64_t position, Text& marker);
std::error_code ReadTag(BlockFile& file, std::int64_t position, TagRecord& tag);
std::error_code WriteTag(BlockFile& file, std::int64_t position, const TagRecord& tag);

// Only exactly "TAG" marks a tag; «tag» or «TAg» do not.
bool IsTagMarker(const Text& marker);

}  // namespace zorvint

#pragma once

#include <array>
#include <cstdint>
#include <system_error>

#include "tag/block_file.h"
#include "tag/tag_record.h"

namespace zorvint {

using TagBytes = std::array<std::uint8_t, kTagBlockSize>;
using MarkerBytes = std::array<std::uint8_t, kMarkerWidth>;

namespace id3v1 {
// ID3v1: "TAG" title[30] artist[30] album[30] year[4] comment[30] genre[1]
struct Field {
  std::size_t offset, width;
};
inline constexpr Field kMarker{0, kMarkerWidth}, kTitle{3, kTextWidth}, kArtist{33, kTextWidth},
    kAlbum{63, kTextWidth}, kYear{93, kYearWidth}, kComment{97, kTextWidth};
inline constexpr std::size_t kGenreOffset = 127;
}  // namespace id3v1

// The 1-based position of the block's first byte in a file of the given
// length: length - 127. For a file shorter than a block it lies before the
// file's first byte (below 1), and such a file has no tag.
std::int64_t TagPosition(std::int64_t fileLength);
bool HasRoomForTag(std::int64_t fileLength);

// Byte layout of the block; DecodeTag and EncodeTag are exact inverses.
TagRecord DecodeTag(const TagBytes& bytes);
TagBytes EncodeTag(const TagRecord& tag);

// Positions are 1-based, as TagPosition gives them. On the block's bytes, so
// that a run never decodes a block it does not have to.
std::error_code ReadMarker(BlockFile& file, std::int64_t position, MarkerBytes& marker);
std::error_code ReadTag(BlockFile& file, std::int64_t position, TagBytes& bytes);
std::error_code WriteTag(BlockFile& file, std::int64_t position, const TagBytes& bytes);

// Only exactly "TAG" marks a tag; «tag» or «TAg» do not.
bool IsTagMarker(const MarkerBytes& marker);
// Whether the block read from a file's end starts with the marker: the
// marker is the block's first bytes, so one read of the block serves both.
bool HasTagMarker(const TagBytes& block);

}  // namespace zorvint

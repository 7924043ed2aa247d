#include "tag/tag_block.h"

#include <string_view>

#include "translit/encoding.h"

namespace zorvint {
namespace {

using namespace id3v1;

// Into the field's own storage, which a record's default fields already
// have at the right width, so decoding a block allocates nothing.
void DecodeField(const TagBytes& bytes, Field field, Text& text) {
  text.resize(field.width);
  for (std::size_t i = 0; i < field.width; ++i) text[i] = DecodeCp1251(bytes[field.offset + i]);
}

void DecodeInto(const TagBytes& bytes, TagRecord& tag) {
  DecodeField(bytes, kMarker, tag.Marker);
  DecodeField(bytes, kTitle, tag.Title);
  DecodeField(bytes, kArtist, tag.Artist);
  DecodeField(bytes, kAlbum, tag.Album);
  DecodeField(bytes, kYear, tag.Year);
  DecodeField(bytes, kComment, tag.Comment);
  tag.Genre = bytes[kGenreOffset];
}

// A field is always written at its full width: a short text is padded with
// spaces, a long one cut, so one field can never spill into the next.
void EncodeField(TagBytes& bytes, Field field, const Text& text) {
  for (std::size_t i = 0; i < field.width; ++i)
    bytes[field.offset + i] = i < text.size() ? EncodeCp1251(text[i]) : ' ';
}

constexpr std::int64_t ToOffset(std::int64_t position) { return position - 1; }

}  // namespace

std::int64_t TagPosition(std::int64_t fileLength) {
  return fileLength - static_cast<std::int64_t>(kTagBlockSize) + 1;
}

bool HasRoomForTag(std::int64_t fileLength) {
  return fileLength >= static_cast<std::int64_t>(kTagBlockSize);
}

TagRecord DecodeTag(const TagBytes& bytes) {
  TagRecord tag;
  DecodeInto(bytes, tag);
  return tag;
}

TagBytes EncodeTag(const TagRecord& tag) {
  TagBytes bytes{};
  EncodeField(bytes, kMarker, tag.Marker);
  EncodeField(bytes, kTitle, tag.Title);
  EncodeField(bytes, kArtist, tag.Artist);
  EncodeField(bytes, kAlbum, tag.Album);
  EncodeField(bytes, kYear, tag.Year);
  EncodeField(bytes, kComment, tag.Comment);
  bytes[kGenreOffset] = tag.Genre;
  return bytes;
}

std::error_code ReadMarker(BlockFile& file, std::int64_t position, MarkerBytes& marker) {
  if (position < 1) return std::make_error_code(std::errc::invalid_argument);
  return file.ReadAt(ToOffset(position), marker);
}

std::error_code ReadTag(BlockFile& file, std::int64_t position, TagBytes& bytes) {
  if (position < 1) return std::make_error_code(std::errc::invalid_argument);
  return file.ReadAt(ToOffset(position), bytes);
}

std::error_code WriteTag(BlockFile& file, std::int64_t position, const TagBytes& bytes) {
  if (position < 1) return std::make_error_code(std::errc::invalid_argument);
  return file.WriteAt(ToOffset(position), bytes);
}

bool IsTagMarker(const MarkerBytes& marker) { return marker == MarkerBytes{'T', 'A', 'G'}; }

bool HasTagMarker(const TagBytes& block) { return block[0] == 'T' && block[1] == 'A' && block[2] == 'G'; }

}  // namespace zorvint

// A file's bytes, its last 128 taken as the tag block, through reading,
// recoding and writing. Shorter inputs are files without room for a block:
// nothing may be read or written before their first byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "memory_file.h"
#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "tag_reference.h"

namespace {

using namespace zorvint;
using testing::MemoryFile;
using testing::ReadMarker;
using testing::ReadTag;
using testing::RecodeTag;
using testing::WriteTag;

// The 66 Russian letters and №: the only characters that recoding changes.
constexpr std::u32string_view kTableCharacters =
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№";

bool HasTableCharacter(const TagRecord& tag) {
  for (const Text* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Year, &tag.Comment})
    if (field->find_first_of(kTableCharacters) != Text::npos) return true;
  return false;
}

bool HasWidths(const TagRecord& tag) {
  return tag.Marker.size() == kMarkerWidth && tag.Title.size() == kTextWidth && tag.Artist.size() == kTextWidth &&
         tag.Album.size() == kTextWidth && tag.Year.size() == kYearWidth && tag.Comment.size() == kTextWidth;
}

void CheckShortFile(const std::vector<std::uint8_t>& bytes) {
  MemoryFile file(bytes);
  const std::int64_t position = TagPosition(static_cast<std::int64_t>(bytes.size()));
  Text marker;
  TagRecord tag;
  FUZZ_CHECK(ReadMarker(file, position, marker));
  FUZZ_CHECK(ReadTag(file, position, tag));
  FUZZ_CHECK(WriteTag(file, position, tag));
  FUZZ_CHECK(file.bytes == bytes);
  FUZZ_CHECK(!file.triedBeforeStart);
}

void CheckBlock(const std::vector<std::uint8_t>& bytes) {
  const auto length = static_cast<std::int64_t>(bytes.size());
  TagBytes block;
  std::copy(bytes.end() - kTagBlockSize, bytes.end(), block.begin());

  // Decoding and encoding are exact inverses, and reading through a file
  // gives what decoding gives.
  const TagRecord decoded = DecodeTag(block);
  FUZZ_CHECK(HasWidths(decoded));
  FUZZ_CHECK(EncodeTag(decoded) == block);
  MemoryFile file(bytes);
  const std::int64_t position = TagPosition(length);
  Text marker;
  TagRecord tag;
  FUZZ_CHECK(!ReadMarker(file, position, marker));
  FUZZ_CHECK(marker == decoded.Marker);
  FUZZ_CHECK(!ReadTag(file, position, tag));
  FUZZ_CHECK(tag == decoded);

  TagRecord recoded = tag;
  const TagFields cut = RecodeTag(recoded);
  // The byte rule a run uses gives the same block as the rule stated on
  // characters.
  TagBytes recodedBytes = block;
  FUZZ_CHECK(RecodeTagBlock(recodedBytes) == cut);
  FUZZ_CHECK(recodedBytes == EncodeTag(recoded));
  FUZZ_CHECK(HasWidths(recoded));
  FUZZ_CHECK(recoded.Marker == tag.Marker);
  FUZZ_CHECK(recoded.Genre == tag.Genre);
  if (HasTrackNumber(tag.Comment)) FUZZ_CHECK(recoded.Comment.substr(28) == tag.Comment.substr(28));
  if (!HasTableCharacter(tag)) FUZZ_CHECK(recoded == tag);
  // No Russian letter is left, but for a track number's two bytes.
  TagRecord text = recoded;
  if (HasTrackNumber(tag.Comment)) text.Comment.resize(28);
  FUZZ_CHECK(!HasTableCharacter(text));
  TagRecord twice = recoded;
  RecodeTag(twice);
  FUZZ_CHECK(twice == recoded);

  // Written back over the block, it changes nothing but the block, and
  // every recoded character has its byte.
  FUZZ_CHECK(!WriteTag(file, position, recoded));
  FUZZ_CHECK(file.bytes.size() == bytes.size());
  FUZZ_CHECK(std::equal(bytes.begin(), bytes.end() - kTagBlockSize, file.bytes.begin()));
  TagBytes written;
  std::copy(file.bytes.end() - kTagBlockSize, file.bytes.end(), written.begin());
  FUZZ_CHECK(std::equal(block.begin(), block.begin() + kMarkerWidth, written.begin()));
  FUZZ_CHECK(written[kTagBlockSize - 1] == block[kTagBlockSize - 1]);
  FUZZ_CHECK(DecodeTag(written) == recoded);
  FUZZ_CHECK(!file.triedBeforeStart);
}

// The rule in every encoding and by both tables, auto's guess among them:
// the marker, the genre and a track number stay, every field keeps its
// width, and in an 8-bit code page a second run changes nothing.
void CheckEveryRule(const TagBytes& block) {
  const TagEncoding guessed = DetectTagEncoding(block);
  FUZZ_CHECK(guessed != TagEncoding::Auto);
  const bool track = HasTrackNumber(std::span<const std::uint8_t>(block.data() + 97, 30));
  for (const TagEncoding encoding :
       {TagEncoding::Cp1251, TagEncoding::Koi8r, TagEncoding::Cp866, TagEncoding::Utf8, guessed}) {
    for (const Scheme scheme : {Scheme::Zorvint, Scheme::Icao}) {
      TagBytes once = block;
      RecodeTagBlock(once, {scheme, encoding});
      FUZZ_CHECK(std::equal(block.begin(), block.begin() + kMarkerWidth, once.begin()));
      FUZZ_CHECK(once[kTagBlockSize - 1] == block[kTagBlockSize - 1]);
      if (track) FUZZ_CHECK(once[125] == block[125] && once[126] == block[126]);
      if (encoding == TagEncoding::Utf8 || encoding == TagEncoding::Ascii) continue;
      TagBytes twice = once;
      RecodeTagBlock(twice, {scheme, encoding});
      FUZZ_CHECK(twice == once);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  if (HasRoomForTag(static_cast<std::int64_t>(size))) {
    CheckBlock(bytes);
    TagBytes block;
    std::copy(bytes.end() - kTagBlockSize, bytes.end(), block.begin());
    CheckEveryRule(block);
  } else
    CheckShortFile(bytes);
  return 0;
}

#include "tag/tag_rules.h"

#include <algorithm>
#include <array>
#include <vector>

#include "translit/cp1251_transliteration.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

constexpr std::size_t kExtensionLength = 4;  // ".mp3"

// ID3v1.1: a comment whose byte 28 is 0 and byte 29 is not carries the track
// number in byte 29. Only the 28 characters before it are text.
constexpr std::size_t kTrackCommentWidth = 28;

bool HasTrackNumber(const Text& comment) {
  return comment.size() == kTextWidth && comment[kTrackCommentWidth] == U'\0' &&
         comment[kTrackCommentWidth + 1] != U'\0';
}

bool HasTrackNumber(const TagBytes& block) {
  const std::size_t track = id3v1::kComment.offset + kTrackCommentWidth;
  return block[track] == 0 && block[track + 1] != 0;
}

// Transliterates the first width bytes of the field at offset, cut back to
// width. The bytes before the first one that changes stay; each byte after
// it gives at least one, so the rest is read from a copy.
void RecodeFieldBytes(TagBytes& block, std::size_t offset, std::size_t width) {
  std::uint8_t* const field = block.data() + offset;
  std::uint8_t* const end = field + width;
  std::uint8_t* write =
      std::find_if(field, end, [](std::uint8_t byte) { return kCp1251Transliteration[byte].changes; });
  if (write == end) return;
  std::array<std::uint8_t, kTextWidth> rest;
  const auto restEnd = std::copy(write, end, rest.begin());
  for (auto read = rest.begin(); read != restEnd && write != end; ++read) {
    const ByteReplacement& replacement = kCp1251Transliteration[*read];
    for (std::size_t k = 0; k < replacement.size && write != end; ++k) *write++ = replacement.bytes[k];
  }
}

// Removes leading and trailing U+0020 only; tabs and other white space stay.
Text Trim(const Text& text) {
  const auto first = text.find_first_not_of(U' ');
  if (first == Text::npos) return {};
  const auto last = text.find_last_not_of(U' ');
  return text.substr(first, last - first + 1);
}

std::vector<Text> SplitAtHyphens(const Text& text) {
  std::vector<Text> pieces;
  std::size_t start = 0;
  for (;;) {
    const auto hyphen = text.find(U'-', start);
    pieces.push_back(text.substr(start, hyphen == Text::npos ? Text::npos : hyphen - start));
    if (hyphen == Text::npos) return pieces;
    start = hyphen + 1;
  }
}

}  // namespace

void SetFixed(Text& field, std::u32string_view text) {
  const std::size_t width = field.size();
  field.assign(text.substr(0, width));
  field.resize(width, U' ');
}

void RecodeTag(TagRecord& tag) {
  for (Text* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Year}) SetFixed(*field, ЗОРВИНТ(*field));
  if (HasTrackNumber(tag.Comment)) {
    Text text = tag.Comment.substr(0, kTrackCommentWidth);
    SetFixed(text, ЗОРВИНТ(text));
    tag.Comment.replace(0, kTrackCommentWidth, text);
  } else {
    SetFixed(tag.Comment, ЗОРВИНТ(tag.Comment));
  }
}

void RecodeTagBlock(TagBytes& block) {
  for (const id3v1::Field field : {id3v1::kTitle, id3v1::kArtist, id3v1::kAlbum, id3v1::kYear})
    RecodeFieldBytes(block, field.offset, field.width);
  RecodeFieldBytes(block, id3v1::kComment.offset,
                   HasTrackNumber(block) ? kTrackCommentWidth : id3v1::kComment.width);
}

TagRecord TagFromFileName(const Text& fileName) {
  TagRecord tag;
  tag.Marker = U"TAG";
  const Text stem =
      fileName.size() > kExtensionLength ? fileName.substr(0, fileName.size() - kExtensionLength) : Text{};
  if (stem.find(U'-') != Text::npos) {
    const auto pieces = SplitAtHyphens(stem);
    SetFixed(tag.Title, ЗОРВИНТ(Trim(pieces[1])));
    SetFixed(tag.Artist, ЗОРВИНТ(Trim(pieces[0])));
  } else {
    SetFixed(tag.Title, ЗОРВИНТ(Trim(stem)));
  }
  // Album, Year and Comment keep their spaces and Genre its 0 from TagRecord.
  return tag;
}

}  // namespace zorvint

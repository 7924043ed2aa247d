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
// width. The bytes before the first one that changes stay. Each replacement
// is copied at the longest replacement's length, which the buffer has room
// for past the field's width, and only its own length counts.
void RecodeFieldBytes(TagBytes& block, std::size_t offset, std::size_t width) {
  std::uint8_t* const field = block.data() + offset;
  const std::size_t first = static_cast<std::size_t>(std::find_if(field, field + width, [](std::uint8_t byte) {
                                                       return kCp1251Transliteration[byte].changes;
                                                     }) - field);
  if (first == width) return;
  std::array<std::uint8_t, kTextWidth + kLongestReplacement> out;
  const std::size_t room = width - first;
  std::size_t written = 0;
  for (std::size_t read = first; written < room; ++read) {
    const ByteReplacement& replacement = kCp1251Transliteration[field[read]];
    std::copy_n(replacement.bytes.begin(), kLongestReplacement, out.begin() + written);
    written += replacement.size;
  }
  std::copy_n(out.begin(), room, field + first);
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

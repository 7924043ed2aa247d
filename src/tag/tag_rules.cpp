#include "tag/tag_rules.h"

#include <vector>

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

// Transliterates the field's first width characters, cut back to width;
// the rest of the field stays. scratch is the caller's, so that recoding a
// whole tag allocates once.
void RecodeFirst(Text& field, std::size_t width, Text& scratch) {
  scratch.clear();
  AppendTransliteration(std::u32string_view(field).substr(0, width), scratch);
  scratch.resize(width, U' ');
  field.replace(0, width, scratch);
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
  Text scratch;
  scratch.reserve(kTextWidth * 3);  // Щ, the longest replacement, is three letters
  for (Text* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Year}) RecodeFirst(*field, field->size(), scratch);
  RecodeFirst(tag.Comment, HasTrackNumber(tag.Comment) ? kTrackCommentWidth : tag.Comment.size(), scratch);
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

#include "tag/tag_rules.h"

#include <utility>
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

// Whether text placed in a field of width loses what a reader sees: the
// characters up to the first code 0, trailing spaces not counted.
bool LosesText(std::u32string_view text, std::size_t width) {
  text = text.substr(0, text.find(U'\0'));
  const auto last = text.find_last_not_of(U' ');
  return last != std::u32string_view::npos && last >= width;
}

// Transliterates the field's first width characters, cut back to width;
// the rest of the field stays. scratch is the caller's, so that recoding a
// whole tag allocates once. Returns whether the cut lost text.
bool RecodeFirst(Text& field, std::size_t width, Text& scratch) {
  scratch.clear();
  AppendTransliteration(std::u32string_view(field).substr(0, width), scratch);
  const bool cut = LosesText(scratch, width);
  scratch.resize(width, U' ');
  field.replace(0, width, scratch);
  return cut;
}

void SetFixedNoting(Text& field, std::u32string_view text, TagField name, TagFields& cut) {
  if (LosesText(text, field.size())) cut.Add(name);
  SetFixed(field, text);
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

TagFields RecodeTag(TagRecord& tag) {
  Text scratch;
  scratch.reserve(kTextWidth * 3);  // Щ, the longest replacement, is three letters
  TagFields cut;
  const std::pair<Text*, TagField> fields[] = {
      {&tag.Title, TagField::Title}, {&tag.Artist, TagField::Artist}, {&tag.Album, TagField::Album},
      {&tag.Year, TagField::Year}};
  for (const auto& [field, name] : fields)
    if (RecodeFirst(*field, field->size(), scratch)) cut.Add(name);
  if (RecodeFirst(tag.Comment, HasTrackNumber(tag.Comment) ? kTrackCommentWidth : tag.Comment.size(), scratch))
    cut.Add(TagField::Comment);
  return cut;
}

TagRecord TagFromFileName(const Text& fileName) {
  TagFields cut;
  return TagFromFileName(fileName, cut);
}

TagRecord TagFromFileName(const Text& fileName, TagFields& cut) {
  cut = {};
  TagRecord tag;
  tag.Marker = U"TAG";
  const Text stem =
      fileName.size() > kExtensionLength ? fileName.substr(0, fileName.size() - kExtensionLength) : Text{};
  if (stem.find(U'-') != Text::npos) {
    const auto pieces = SplitAtHyphens(stem);
    SetFixedNoting(tag.Title, ЗОРВИНТ(Trim(pieces[1])), TagField::Title, cut);
    SetFixedNoting(tag.Artist, ЗОРВИНТ(Trim(pieces[0])), TagField::Artist, cut);
  } else {
    SetFixedNoting(tag.Title, ЗОРВИНТ(Trim(stem)), TagField::Title, cut);
  }
  // Album, Year and Comment keep their spaces and Genre its 0 from TagRecord.
  return tag;
}

}  // namespace zorvint

#include "tag/tag_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "translit/cp1251_transliteration.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

constexpr std::size_t kExtensionLength = 4;  // ".mp3"

// Whether text placed in a field of width loses what a reader sees: the
// characters up to the first code 0, trailing spaces not counted.
bool LosesText(std::u32string_view text, std::size_t width) {
  text = text.substr(0, text.find(U'\0'));
  const auto last = text.find_last_not_of(U' ');
  return last != std::u32string_view::npos && last >= width;
}

// LosesText on bytes, for a field whose text did not end within its width:
// whether the transliteration goes on past the width with anything but
// spaces before its text ends (a code 0). Every replacement is ASCII, so a
// byte is a character here. overflow is the rest of the last replacement
// that was cut, rest the field's bytes that were not reached.
bool OverflowLosesText(std::span<const std::uint8_t> overflow, std::span<const std::uint8_t> rest) {
  for (const std::uint8_t byte : overflow) {
    if (byte == 0) return false;
    if (byte != ' ') return true;
  }
  for (const std::uint8_t original : rest) {
    const ByteReplacement& replacement = kCp1251Transliteration[original];
    for (std::size_t i = 0; i < replacement.size; ++i) {
      if (replacement.bytes[i] == 0) return false;
      if (replacement.bytes[i] != ' ') return true;
    }
  }
  return false;
}

// Transliterates the first width bytes of the field at offset, cut back to
// width. The bytes before the first one that changes stay. Each replacement
// is copied at the longest replacement's length, which the buffer has room
// for past the field's width, and only its own length counts. Returns
// whether the cut lost text.
bool RecodeFieldBytes(TagBytes& block, std::size_t offset, std::size_t width) {
  std::uint8_t* const field = block.data() + offset;
  const std::size_t first = static_cast<std::size_t>(std::find_if(field, field + width, [](std::uint8_t byte) {
                                                       return kCp1251Transliteration[byte].changes;
                                                     }) - field);
  if (first == width) return false;
  std::array<std::uint8_t, kTextWidth + kLongestReplacement> out;
  const std::size_t room = width - first;
  std::size_t written = 0;
  std::size_t read = first;
  for (; written < room; ++read) {
    const ByteReplacement& replacement = kCp1251Transliteration[field[read]];
    std::copy_n(replacement.bytes.begin(), kLongestReplacement, out.begin() + written);
    written += replacement.size;
  }
  const bool textEnds = std::find(field, field + first, 0) != field + first ||
                        std::find(out.begin(), out.begin() + room, 0) != out.begin() + room;
  const bool cut = !textEnds && OverflowLosesText({out.data() + room, written - room}, {field + read, width - read});
  std::copy_n(out.begin(), room, field + first);
  return cut;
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

void SetFixedNoting(Text& field, std::u32string_view text, TagField name, TagFields& cut) {
  if (LosesText(text, field.size())) cut.Add(name);
  SetFixed(field, text);
}

TagFields RecodeTagBlock(TagBytes& block) {
  TagFields cut;
  const std::pair<id3v1::Field, TagField> fields[] = {{id3v1::kTitle, TagField::Title},
                                                      {id3v1::kArtist, TagField::Artist},
                                                      {id3v1::kAlbum, TagField::Album},
                                                      {id3v1::kYear, TagField::Year}};
  for (const auto& [field, name] : fields)
    if (RecodeFieldBytes(block, field.offset, field.width)) cut.Add(name);
  const std::span<const std::uint8_t> comment(block.data() + id3v1::kComment.offset, id3v1::kComment.width);
  if (RecodeFieldBytes(block, id3v1::kComment.offset, HasTrackNumber(comment) ? kTrackCommentWidth : id3v1::kComment.width))
    cut.Add(TagField::Comment);
  return cut;
}

TagEncoding EncodingOfText(const TagBytes& block, TagEncoding encoding) {
  const auto first = block.begin() + static_cast<std::ptrdiff_t>(id3v1::kTitle.offset);
  const auto end = block.begin() + static_cast<std::ptrdiff_t>(id3v1::kGenreOffset);
  return std::any_of(first, end, [](std::uint8_t byte) { return byte >= 0x80; }) ? encoding : TagEncoding::Ascii;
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
  // Album, Year and Comment keep their spaces from TagRecord.
  tag.Genre = kNoGenre;
  return tag;
}

}  // namespace zorvint

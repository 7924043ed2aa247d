#include "tag/tag_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>
#include <vector>

#include "translit/byte_transliteration.h"
#include "translit/encoding.h"
#include "translit/encoding_guess.h"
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

// How many of the first size bytes end on a whole UTF-8 character: a
// sequence whose end lies past size (cut here, or by the tagger that wrote
// the field) is left out, since its bytes alone show as no character.
std::size_t WholeUtf8(const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
    const std::uint8_t byte = bytes[size - back];
    if ((byte & 0xC0) == 0x80) continue;
    return Utf8LeadLength(byte) > back ? size - back : size;
  }
  return size;
}

// Transliterates the first width bytes of the field at offset, cut back to
// width, or filled up with spaces where it got shorter. A field without a
// letter stays as it is, and a UTF-8 character is never cut: the cut
// moves back to where it begins. Returns whether the cut lost text: the
// characters up to the first code 0, trailing spaces not counted.
bool RecodeFieldBytes(TagBytes& block, std::size_t offset, std::size_t width, TextRules rules) {
  std::uint8_t* const whole = block.data() + offset;
  const std::size_t first = FirstChangingByte(whole, width, rules);
  if (first == width) return false;
  // The bytes before the first letter stay. The passports' table looks at
  // the character before a letter, so the rule starts one byte before it, or
  // in UTF-8, whose characters have no fixed length, at the field's start.
  const std::size_t start = rules.encoding == TagEncoding::Utf8 ? 0 : first > 0 ? first - 1 : 0;
  std::uint8_t* const field = whole + start;
  width -= start;
  std::array<std::uint8_t, kTextWidth * kLongestByteReplacement> out;
  const std::size_t written = TransliterateBytes(field, width, rules, out.data());
  std::size_t kept = std::min(written, width);
  if (rules.encoding == TagEncoding::Utf8) kept = WholeUtf8(out.data(), kept);
  std::copy_n(out.begin(), kept, field);
  std::fill(field + kept, field + width, ' ');
  if (std::find(whole, field, 0) != field) return false;

  std::size_t text = static_cast<std::size_t>(std::find(out.begin(), out.begin() + written, 0) - out.begin());
  while (text > 0 && out[text - 1] == ' ') --text;
  return text > kept;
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

TagFields RecodeTagBlock(TagBytes& block) { return RecodeTagBlock(block, {}); }

TagFields RecodeTagBlock(TagBytes& block, TextRules rules) {
  TagFields cut;
  const std::pair<id3v1::Field, TagField> fields[] = {{id3v1::kTitle, TagField::Title},
                                                      {id3v1::kArtist, TagField::Artist},
                                                      {id3v1::kAlbum, TagField::Album},
                                                      {id3v1::kYear, TagField::Year}};
  for (const auto& [field, name] : fields)
    if (RecodeFieldBytes(block, field.offset, field.width, rules)) cut.Add(name);
  const std::span<const std::uint8_t> comment(block.data() + id3v1::kComment.offset, id3v1::kComment.width);
  if (RecodeFieldBytes(block, id3v1::kComment.offset,
                       HasTrackNumber(comment) ? kTrackCommentWidth : id3v1::kComment.width, rules))
    cut.Add(TagField::Comment);
  return cut;
}

TagEncoding EncodingOfText(const TagBytes& block, TagEncoding encoding) {
  const auto first = block.begin() + static_cast<std::ptrdiff_t>(id3v1::kTitle.offset);
  const auto end = block.begin() + static_cast<std::ptrdiff_t>(id3v1::kGenreOffset);
  return std::any_of(first, end, [](std::uint8_t byte) { return byte >= 0x80; }) ? encoding : TagEncoding::Ascii;
}

TagEncoding DetectTagEncoding(const TagBytes& block) {
  const id3v1::Field fields[] = {id3v1::kTitle, id3v1::kArtist, id3v1::kAlbum, id3v1::kYear, id3v1::kComment};
  std::array<TextField, std::size(fields)> texts;
  const std::span<const std::uint8_t> comment(block.data() + id3v1::kComment.offset, id3v1::kComment.width);
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    std::size_t width = fields[i].width;
    if (i + 1 == std::size(fields) && HasTrackNumber(comment)) width = kTrackCommentWidth;
    const auto* start = reinterpret_cast<const char*>(block.data() + fields[i].offset);
    const std::string_view field(start, width);
    texts[i].bytes = field.substr(0, field.find('\0'));
    texts[i].mayEndCut = texts[i].bytes.size() == width;
  }
  return GuessEncoding(texts);
}

TagRecord TagFromFileName(const Text& fileName) {
  TagFields cut;
  return TagFromFileName(fileName, cut);
}

TagRecord TagFromFileName(const Text& fileName, TagFields& cut) { return TagFromFileName(fileName, cut, Scheme::Zorvint); }

TagRecord TagFromFileName(const Text& fileName, TagFields& cut, Scheme scheme) {
  cut = {};
  TagRecord tag;
  tag.Marker = U"TAG";
  const Text stem =
      fileName.size() > kExtensionLength ? fileName.substr(0, fileName.size() - kExtensionLength) : Text{};
  if (stem.find(U'-') != Text::npos) {
    const auto pieces = SplitAtHyphens(stem);
    SetFixedNoting(tag.Title, Transliterated(Trim(pieces[1]), scheme), TagField::Title, cut);
    SetFixedNoting(tag.Artist, Transliterated(Trim(pieces[0]), scheme), TagField::Artist, cut);
  } else {
    SetFixedNoting(tag.Title, Transliterated(Trim(stem), scheme), TagField::Title, cut);
  }
  // Album, Year and Comment keep their spaces from TagRecord.
  tag.Genre = kNoGenre;
  return tag;
}

}  // namespace zorvint

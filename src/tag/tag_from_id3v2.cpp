/*
 * Builds an ID3v1 record from the texts of an ID3v2 tag. CanBuildTagFrom tells whether there is
 * enough to fill one, and TagFromId3v2 fills it, noting in cut which of title, artist and album
 * lost text to the fixed widths. A year or track that doesn't parse leaves its field at the
 * default.
 */
#include "tag/tag_from_id3v2.h"

#include <algorithm>

#include "tag/tag_rules.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

constexpr std::size_t kTrackByte = 29;  // ID3v1.1: comment byte 28 is 0, byte 29 the track
constexpr unsigned kLargestTrack = 255;

bool IsDigit(char32_t code) { return code >= U'0' && code <= U'9'; }

void SetNoting(Text& field, const std::optional<Text>& text, TagField name, TagFields& cut) {
  if (!text) return;
  // Trailing spaces don't count as lost text: in a field of 30, a last letter at index 29 fits and
  // one at 30 is noted as cut.
  const auto last = text->find_last_not_of(U' ');
  if (last != Text::npos && last >= field.size()) cut.Add(name);
  SetFixed(field, *text);
}

// The number before any "/" ("3/12"), when it is all digits and 1 to 255.
unsigned TrackNumber(const Text& track) {
  const Text number = track.substr(0, track.find(U'/'));
  // Three digits at most keep the value within 999. "012" gives 12, while "0", "256" and "0003"
  // give 0, meaning no track.
  if (number.empty() || number.size() > 3 || !std::all_of(number.begin(), number.end(), IsDigit)) return 0;
  unsigned value = 0;
  for (const char32_t digit : number) value = value * 10 + static_cast<unsigned>(digit - U'0');
  return value <= kLargestTrack ? value : 0;
}

}  // namespace

bool CanBuildTagFrom(const Id3v2Texts& texts) {
  const auto hasText = [](const std::optional<Text>& text) {
    return text && text->find_first_not_of(U' ') != Text::npos;
  };
  return hasText(texts.title) || hasText(texts.artist);
}

TagRecord TagFromId3v2(const Id3v2Texts& texts, TagFields& cut) {
  cut = {};
  TagRecord tag;
  tag.Marker = U"TAG";
  SetNoting(tag.Title, texts.title, TagField::Title, cut);
  SetNoting(tag.Artist, texts.artist, TagField::Artist, cut);
  SetNoting(tag.Album, texts.album, TagField::Album, cut);
  // Takes the year from the front of a longer date, "2004-05-01" giving "2004"; the size check
  // must come before begin() + kYearWidth.
  if (texts.year && texts.year->size() >= kYearWidth &&
      std::all_of(texts.year->begin(), texts.year->begin() + kYearWidth, IsDigit))
    tag.Year = texts.year->substr(0, kYearWidth);
  if (texts.track) {
    if (const unsigned track = TrackNumber(*texts.track)) {
      tag.Comment[kTrackByte - 1] = U'\0';
      // As the byte it is read back as.
      tag.Comment[kTrackByte] = DecodeCp1251(static_cast<unsigned char>(track));
    }
  }
  tag.Genre = kNoGenre;
  return tag;
}

}  // namespace zorvint

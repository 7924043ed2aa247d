/*
 * Applies the tag rule to decoded characters and wraps the library's block reading and writing in
 * the same form. RecodeTag transliterates one field after another and gathers in one TagFields
 * those that lost text. ReadMarker and ReadTag decode what the library has read, and WriteTag
 * encodes before it writes.
 */
#include "tag_reference.h"

#include <utility>

#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint::testing {

TagFields RecodeTag(TagRecord& tag) { return RecodeTag(tag, Scheme::Zorvint); }

TagFields RecodeTag(TagRecord& tag, Scheme scheme) {
  const auto ЗОРВИНТ = [scheme](const Text& text) { return Transliterated(text, scheme); };
  TagFields cut;
  const std::pair<Text*, TagField> fields[] = {
      {&tag.Title, TagField::Title}, {&tag.Artist, TagField::Artist}, {&tag.Album, TagField::Album},
      {&tag.Year, TagField::Year}};
  for (const auto& [field, name] : fields) SetFixedNoting(*field, ЗОРВИНТ(*field), name, cut);
  if (HasTrackNumber(tag.Comment)) {
    // The part before the track number is recoded as a field of its own, so a growing text is cut
    // there and cannot run over the number.
    Text text = tag.Comment.substr(0, kTrackCommentWidth);
    SetFixedNoting(text, ЗОРВИНТ(text), TagField::Comment, cut);
    tag.Comment.replace(0, kTrackCommentWidth, text);
  } else {
    SetFixedNoting(tag.Comment, ЗОРВИНТ(tag.Comment), TagField::Comment, cut);
  }
  return cut;
}

std::error_code ReadMarker(BlockFile& file, std::int64_t position, Text& marker) {
  MarkerBytes bytes{};
  // On a failed read marker keeps its old text.
  if (auto error = zorvint::ReadMarker(file, position, bytes)) return error;
  marker.clear();
  for (auto byte : bytes) marker.push_back(DecodeCp1251(byte));
  return {};
}

std::error_code ReadTag(BlockFile& file, std::int64_t position, TagRecord& tag) {
  TagBytes bytes{};
  if (auto error = zorvint::ReadTag(file, position, bytes)) return error;
  tag = DecodeTag(bytes);
  return {};
}

std::error_code WriteTag(BlockFile& file, std::int64_t position, const TagRecord& tag) {
  return zorvint::WriteTag(file, position, EncodeTag(tag));
}

bool IsTagMarker(const Text& marker) { return marker == U"TAG"; }

}  // namespace zorvint::testing

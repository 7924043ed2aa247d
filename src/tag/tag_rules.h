#pragma once

#include <string_view>

#include "tag/tag_block.h"
#include "tag/tag_record.h"
#include "translit/text_rules.h"

namespace zorvint {

// Fixed-width assignment: the field keeps its width; text is placed
// left-justified, cut to the width or filled up with spaces.
void SetFixed(Text& field, std::u32string_view text);
// The same, and adds name to cut when the field loses what a reader sees:
// the characters up to the first code 0, trailing spaces not counted.
void SetFixedNoting(Text& field, std::u32string_view text, TagField name, TagFields& cut);

// ID3v1.1: a comment whose byte 28 is 0 and byte 29 is not carries the track
// number in byte 29, and only the 28 before it are text. For the comment's
// bytes or its characters alike, at its full width.
inline constexpr std::size_t kTrackCommentWidth = 28;
template <typename Comment>
bool HasTrackNumber(const Comment& comment) {
  return comment[kTrackCommentWidth] == 0 && comment[kTrackCommentWidth + 1] != 0;
}

// Transliterates Title, Artist, Album, Year and Comment of the block in
// place, filler included, as SetFixed(field, ЗОРВИНТ(field)) does on the
// decoded fields, without decoding them; a field without a letter to change
// is not touched. A field that grows loses its last characters; an ID3v1.1
// track number stays. Marker and Genre stay as read. Returns the fields that
// lost more than filler that way. The tests hold it against that rule on
// characters (tests/support/tag_reference.h).
TagFields RecodeTagBlock(TagBytes& block);
// The same by either table, on bytes in the encoding of rules (Cp1251,
// Koi8r, Cp866 or Utf8): the letters replaced, every other byte as it is; a
// field that got shorter is filled up with spaces, and a UTF-8 character
// that does not fit whole is left out.
TagFields RecodeTagBlock(TagBytes& block, TextRules rules);

// What --encoding auto reads a block's text fields as (GuessEncoding).
TagEncoding DetectTagEncoding(const TagBytes& block);

// How a block's text is to be read: Ascii when no byte of its text fields
// is above 0x7F, else encoding.
TagEncoding EncodingOfText(const TagBytes& block, TagEncoding encoding);

// Builds a tag from the name found in the source folder: «Artist - Title.mp3»
// gives both fields, a name without "-" the title alone.
TagRecord TagFromFileName(const Text& fileName);
// The same, and the fields that were too short for their part of the name.
TagRecord TagFromFileName(const Text& fileName, TagFields& cut);
TagRecord TagFromFileName(const Text& fileName, TagFields& cut, Scheme scheme);

}  // namespace zorvint

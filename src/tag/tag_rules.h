#pragma once

#include <string_view>

#include "tag/tag_block.h"
#include "tag/tag_record.h"
#include "translit/text_rules.h"

namespace zorvint {

// Fixed-width assignment: the field keeps its width; text is placed
// left-justified, cut to the width or filled up with spaces.
void SetFixed(Text& field, std::u32string_view text);

// Transliterates Title, Artist, Album, Year and Comment in place, filler
// included: SetFixed(field, ЗОРВИНТ(field)). A field that grows loses its
// last characters; an ID3v1.1 track number (comment byte 28 is 0, byte 29
// is not) stays. Marker and Genre stay as read. Returns the fields that lost
// more than filler that way.
TagFields RecodeTag(TagRecord& tag);

// The same rule on the block's bytes, without decoding them: the block
// RecodeTag gives for every block, and a field without a letter to change
// is not touched. What a run uses; RecodeTag is the rule as stated.
TagFields RecodeTagBlock(TagBytes& block);

// How a block's text is to be read: Ascii when no byte of its text fields
// is above 0x7F, else encoding.
TagEncoding EncodingOfText(const TagBytes& block, TagEncoding encoding);

// Builds a tag from the name found in the source folder: «Artist - Title.mp3»
// gives both fields, a name without "-" the title alone.
TagRecord TagFromFileName(const Text& fileName);
// The same, and the fields that were too short for their part of the name.
TagRecord TagFromFileName(const Text& fileName, TagFields& cut);

}  // namespace zorvint

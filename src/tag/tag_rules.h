#pragma once

#include <string_view>

#include "tag/tag_record.h"

namespace zorvint {

// Fixed-width assignment: the field keeps its width; text is placed
// left-justified, cut to the width or filled up with spaces.
void SetFixed(Text& field, std::u32string_view text);

// Transliterates Title, Artist, Album, Year and Comment in place, filler
// included; a field that grows loses its last characters. Marker and Genre
// stay as read. Returns the fields that lost more than filler that way.
TagFields RecodeTag(TagRecord& tag);

// Builds a tag from the name found in the source folder: «Artist - Title.mp3»
// gives both fields, a name without "-" the title alone.
TagRecord TagFromFileName(const Text& fileName);
// The same, and the fields that were too short for their part of the name.
TagRecord TagFromFileName(const Text& fileName, TagFields& cut);

}  // namespace zorvint

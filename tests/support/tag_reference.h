#pragma once

// The tag rule stated on characters, and the block read and written as
// characters: the reference that the byte rule of the library
// (RecodeTagBlock), which the run uses, is held against by the tests and
// the tag block fuzzer.

#include <cstdint>
#include <system_error>

#include "tag/block_file.h"
#include "tag/tag_record.h"
#include "translit/text_rules.h"

namespace zorvint::testing {

// Transliterates Title, Artist, Album, Year and Comment in place, filler
// included: SetFixed(field, ЗОРВИНТ(field)). A field that grows loses its
// last characters; an ID3v1.1 track number stays. Marker and Genre stay as
// read. Returns the fields that lost more than filler that way.
TagFields RecodeTag(TagRecord& tag);
// The same by either table.
TagFields RecodeTag(TagRecord& tag, Scheme scheme);

// Positions are 1-based, as TagPosition gives them.
std::error_code ReadMarker(BlockFile& file, std::int64_t position, Text& marker);
std::error_code ReadTag(BlockFile& file, std::int64_t position, TagRecord& tag);
std::error_code WriteTag(BlockFile& file, std::int64_t position, const TagRecord& tag);

// Only exactly "TAG" marks a tag; «tag» or «TAg» do not.
bool IsTagMarker(const Text& marker);

}  // namespace zorvint::testing

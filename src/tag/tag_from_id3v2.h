#pragma once

#include "tag/id3v2_tag.h"
#include "tag/tag_record.h"

namespace zorvint {

// Whether an ID3v2 tag's texts can stand in for a file's name when its
// ID3v1 tag is built.
bool CanBuildTagFrom(const Id3v2Texts& texts);

// An ID3v1 tag from an ID3v2 tag's romanized texts: title, artist and album
// cut to their widths, the year from the first four characters of the date
// when they are digits, an ID3v1.1 track from the number before any "/"
// when it is 1 to 255, and no genre. cut gets the fields that lost text.
TagRecord TagFromId3v2(const Id3v2Texts& texts, TagFields& cut);

}  // namespace zorvint

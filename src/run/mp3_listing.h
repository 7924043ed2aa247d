#pragma once

#include <filesystem>
#include <vector>

#include "translit/text.h"

namespace zorvint {

struct SourceFile {
  std::filesystem::path name;  // as the file system spells it
  Text text;                   // the same name as characters
};

// Whether a name ends in ".mp3" in any mix of letter case.
bool IsMp3Name(const Text& name);

// The MP3 files among a folder's names, in ascending order of their names
// compared without regard to case, as Explorer and most file managers show
// them. A folder's own listing order is no order at all: NTFS lists by its
// own case folding, FAT in the order the entries were made.
std::vector<SourceFile> SelectMp3Files(const std::vector<std::filesystem::path>& names);

// Whether first comes before second in that order, for other lists of names
// (a tree's folders) that are to be taken in it too.
bool ListedBefore(const SourceFile& first, const SourceFile& second);

}  // namespace zorvint

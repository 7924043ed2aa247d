#pragma once

#include <cstddef>
#include <vector>

#include "run/name_list.h"

namespace zorvint {

// Whether a name ends in ".mp3" in any mix of letter case.
bool IsMp3Name(NativeNameView name);

// The MP3 files among a folder's names, in ascending order of their names
// compared without regard to case (the order a FAT or NTFS folder lists in;
// on many players the order files were copied in is the play order).
// Gives the indices of those names in that order.
std::vector<std::size_t> SelectMp3Files(const NameList& names);

}  // namespace zorvint

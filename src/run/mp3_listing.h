#pragma once

#include <cstddef>
#include <vector>

#include "run/name_list.h"

namespace zorvint {

// Whether a name ends in ".mp3" in any mix of letter case.
bool IsMp3Name(NativeNameView name);

// The MP3 files among a folder's names, in ascending order of their names
// compared without regard to case, as Explorer and most file managers show
// them. A folder's own listing order is no order at all: NTFS lists by its
// own case folding, FAT in the order the entries were made. Gives the
// indices of those names in that order.
std::vector<std::size_t> SelectMp3Files(const NameList& names);

// The indices of all the names, in that same order: for other lists of names
// (a tree's folders) that are to be taken in it too.
std::vector<std::size_t> ListingOrder(const NameList& names);

}  // namespace zorvint

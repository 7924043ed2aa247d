#pragma once

#include "translit/text.h"

namespace zorvint {

// The result for one file, as the window's list shows it.
struct ListRow {
  // The transliterated name in copy mode, the name as found in place.
  Text Name;
  // The tag's 30-character fields up to their first code 0, trailing spaces
  // included; empty when the file has no tag and none was built.
  Text Title;
  Text Artist;
  Text Album;

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

}  // namespace zorvint

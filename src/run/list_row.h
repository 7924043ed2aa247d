#pragma once

#include <optional>

#include "tag/id3v2_tag.h"
#include "tag/tag_record.h"
#include "translit/text_rules.h"
#include "translit/text.h"

namespace zorvint {

// What the tag rule did to a file.
enum class TagOutcome {
  Recoded,    // its tag was recoded and changed
  Unchanged,  // its tag was recoded to what it was, so nothing was written
  Built,      // it had no tag and got one built from its name
  Untagged,   // it had no tag and got none
};

// The result for one file, as the window's list shows it.
struct ListRow {
  // The transliterated name in copy mode, the name as found in place.
  Text Name;
  // The tag's 30-character fields up to their first code 0, trailing spaces
  // included; empty when the file has no tag and none was built.
  Text Title;
  Text Artist;
  Text Album;
  TagOutcome Outcome = TagOutcome::Untagged;
  // The fields that lost characters to their width.
  TagFields Cut = {};
  // The name as found in the source folder, in either mode.
  Text SourceName = {};
  // How the tag's text was read (Ascii: no byte above 0x7F); for a tag that
  // was built, how it was written.
  TagEncoding Encoding = TagEncoding::Ascii;
  // Unchanged because its copy was there already (KeepCurrentCopies).
  bool CopyWasCurrent = false;
  // What became of the ID3v2 tag, when the run changes it too: absent when
  // the file has none.
  std::optional<Id3v2Result> Id3v2 = {};

  friend bool operator==(const ListRow&, const ListRow&) = default;
};

}  // namespace zorvint

#pragma once

// The ID3v1 part of one file's step: the block at the file's end read,
// recoded or built, and written, and the file closed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "run/file_system.h"
#include "run/id3v2_step.h"
#include "run/list_row.h"
#include "run/run_sink.h"
#include "translit/text.h"
#include "translit/text_rules.h"

namespace zorvint {

// A step's outcome: empty when the file was done, otherwise why it failed,
// still without the file's name, which the run adds.
using StepFailure = std::optional<FileFailure>;

inline StepFailure Failed(FileFailureKind kind, std::error_code error, std::error_code undoError = {}) {
  return FileFailure{kind, {}, error, undoError};
}

// Reads the block of file (the work file: the source in place, or its copy),
// applies the tag rule, writes the result and closes the file. A file
// without a tag gets one built from sourceName when tagsFromNames. A failed
// write leaves the file as it was: an overwritten block gets its old bytes
// back, an appended one is cut off again. wrote tells whether a write was
// tried at all; row gets what the tag holds.
StepFailure RecodeAndClose(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules, ListRow& row,
                           bool& wrote);

// With the ID3v2 tag too; a tag built for a file without one comes from the
// ID3v2 tag's texts when they have a title or an artist. A tag that outgrows
// its room in place (inPlace: the file's path) is written into a copy in
// folder that takes the file's place once it is closed.
StepFailure RecodeAndClose(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules, ListRow& row,
                           bool& wrote, Id3v2Step& id3v2, const NativeString* inPlace,
                           const std::filesystem::path& folder);

// What RecodeAndClose would make of the file, without writing or closing:
// the row, and the length the file would have. False when the file could
// not be read. The block is read in one step, marker and all: this runs for
// every file of a collection that --update finds current. id3v2 holds the
// ID3v2 tag's texts, when there are any, for a tag to be built from.
bool PreviewTag(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules,
                const Id3v2Texts* id3v2, ListRow& row, std::int64_t& length);

// A copy found to hold already what it would: the row shows what the tags
// would hold, and that neither was written.
void TellUnchanged(ListRow& row);

}  // namespace zorvint

#pragma once

// The ID3v2 part of one file's step, when a run changes the ID3v2 tag too.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "run/file_system.h"
#include "run/list_row.h"
#include "run/run_sink.h"
#include "tag/id3v2_tag.h"

namespace zorvint {

class Id3v2Step {
 public:
  // rules: the table, and how text in encoding 0 is read.
  Id3v2Step(FileSystem& fileSystem, TextRules rules) : fileSystem_(fileSystem), rules_(rules) {}

  // The ID3v1 part of the step on the file given, which is the work file or
  // a copy of it; texts are the ID3v2 tag's, for a tag to be built from.
  using Id3v1Step = std::function<std::optional<FileFailure>(OpenFile& file, const Id3v2Texts* texts, bool& wrote)>;

  // Reads and romanizes the ID3v2 tag of file, and does the ID3v1 step.
  // A new tag that fits in the old one's room is written there first, and
  // the old bytes go back when it or the ID3v1 step fails. One that does
  // not fit is written after the ID3v1 step: in copy mode (rewritten null)
  // into the work file itself, moving what follows it on; in place into a
  // copy of the file in folder, which Finish puts in the file's place.
  // wrote tells whether file itself was written; row.Id3v2 gets the result.
  std::optional<FileFailure> Recode(OpenFile& file, const NativeString* rewritten,
                                    const std::filesystem::path& folder, ListRow& row, bool& wrote,
                                    const Id3v1Step& id3v1);

  // What Recode would make of file's tag, writing nothing: row.Id3v2, the
  // texts an ID3v1 tag would be built from (null for none), and by how many
  // bytes the file would grow. texts stays good while row.Id3v2 does.
  std::error_code Preview(OpenFile& file, ListRow& row, const Id3v2Texts*& texts, std::int64_t& growth);

  // After the file is closed: the rewritten copy takes its place, or, when
  // the step failed (failure, which tells a copy that could not be removed),
  // is removed.
  void Finish(std::optional<FileFailure>& failure);

  // Whether Recode wrote anything anywhere, a copy included.
  bool wroteAnything() const { return wroteAnything_; }

 private:
  std::error_code Romanize(OpenFile& file, ListRow& row);
  std::optional<FileFailure> GrowWithId3v1(OpenFile& file, const Id3v2Texts* texts, const Id3v1Step& id3v1);
  std::optional<FileFailure> RewriteThroughCopy(const NativeString& path, const std::filesystem::path& folder,
                                                ListRow& row, const Id3v1Step& id3v1);

  FileSystem& fileSystem_;
  TextRules rules_;
  Id3v2Read read_;
  std::vector<std::uint8_t> replacement_;
  std::vector<std::uint8_t> buffer_;
  const NativeString* rewritten_ = nullptr;
  NativeString copy_;
  bool copyPending_ = false;
  bool wroteAnything_ = false;
};

}  // namespace zorvint

#include "run/id3v1_step.h"

#include <algorithm>
#include <utility>

#include "run/file_errors.h"
#include "tag/tag_block.h"
#include "tag/tag_from_id3v2.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

void AssignUpToFirstZero(Text& to, const TagBytes& block, id3v1::Field field, TagEncoding encoding) {
  const auto first = block.begin() + static_cast<std::ptrdiff_t>(field.offset);
  const auto end = std::find(first, first + static_cast<std::ptrdiff_t>(field.width), std::uint8_t{0});
  DecodeTagText(encoding, std::string_view(reinterpret_cast<const char*>(&*first), static_cast<std::size_t>(end - first)),
                to);
}

void AssignUpToFirstZero(Text& to, const Text& field) { to.assign(field, 0, field.find(U'\0')); }

void FillRow(ListRow& row, const TagRecord& tag) {
  AssignUpToFirstZero(row.Title, tag.Title);
  AssignUpToFirstZero(row.Artist, tag.Artist);
  AssignUpToFirstZero(row.Album, tag.Album);
}

void FillRow(ListRow& row, const TagBytes& block, TagEncoding encoding) {
  AssignUpToFirstZero(row.Title, block, id3v1::kTitle, encoding);
  AssignUpToFirstZero(row.Artist, block, id3v1::kArtist, encoding);
  AssignUpToFirstZero(row.Album, block, id3v1::kAlbum, encoding);
}

// The tag rule on a block as read, in the encoding chosen or, for Auto, the
// one its bytes look like; the row shows the result read the same way.
void RecodeBlock(TagBytes& block, TextRules rules, ListRow& row) {
  const TagEncoding reading = rules.encoding == TagEncoding::Auto ? DetectTagEncoding(block) : rules.encoding;
  row.Encoding = EncodingOfText(block, reading);
  row.Cut = RecodeTagBlock(block, {rules.scheme, reading});
  FillRow(row, block, reading);
}

// A tag from the ID3v2 tag's texts (romanized already) when it has them,
// else from the file's name, in Windows-1251 as the window writes it. The
// row shows the built tag's characters, also those that the block can only
// hold as '?'.
TagBytes BuiltTag(const Text& sourceName, const Id3v2Texts* id3v2, Scheme scheme, ListRow& row) {
  const TagRecord built = id3v2 && CanBuildTagFrom(*id3v2) ? TagFromId3v2(*id3v2, row.Cut)
                                                           : TagFromFileName(sourceName, row.Cut, scheme);
  row.Outcome = TagOutcome::Built;
  FillRow(row, built);
  const TagBytes block = EncodeTag(built);
  row.Encoding = EncodingOfText(block, TagEncoding::Cp1251);
  return block;
}

// A file whose length changed since it was opened is being written by
// someone else (a download still running), and a block written now would land
// in the middle of their data. The check is made right before the write: by
// the read of the file's last block, which also tells that the file still
// ends there, or, in a file too short for a block, by asking its length.
StepFailure CheckLengthKept(OpenFile& file, std::int64_t length) {
  std::int64_t now = 0;
  if (auto error = file.CurrentLength(now)) return Failed(FileFailureKind::ReadFailed, error);
  if (now != length) return Failed(FileFailureKind::Changing, FileError::LengthChanged);
  return std::nullopt;
}

// A read that ends early, or finds more than the file had, met a file whose
// length is not what it was when it was opened: someone is writing it.
StepFailure ReadFailed(std::error_code error) {
  const bool changing = error == FileError::UnexpectedEnd || error == FileError::LengthChanged;
  return Failed(changing ? FileFailureKind::Changing : FileFailureKind::ReadFailed, error);
}

// Reads the work file's block, applies the tag rule and writes the result.
// A failed write leaves the file as it was: an overwritten block gets its old
// bytes back, an appended one is cut off again. wrote tells whether a write
// was tried at all. A tag built for a file without one comes from the
// ID3v2 tag's texts when they have a title or an artist.
StepFailure RecodeWorkFile(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules,
                           const Id3v2Texts* id3v2, ListRow& row, bool& wrote) {
  wrote = false;
  TagBytes block;
  const std::int64_t length = file.LengthWhenOpened();
  const bool blockRead = HasRoomForTag(length);
  if (blockRead) {
    const std::int64_t position = TagPosition(length);
    if (auto error = file.ReadToEnd(length - static_cast<std::int64_t>(kTagBlockSize), block)) return ReadFailed(error);
    if (HasTagMarker(block)) {
      const TagBytes asRead = block;
      RecodeBlock(block, rules, row);
      // An unchanged block is not written, so a second run changes nothing,
      // not even a modification time.
      if (block == asRead) {
        row.Outcome = TagOutcome::Unchanged;
        return std::nullopt;
      }
      row.Outcome = TagOutcome::Recoded;
      wrote = true;
      if (auto error = WriteTag(file, position, block))
        return Failed(FileFailureKind::WriteFailed, error, WriteTag(file, position, asRead));
      return std::nullopt;
    }
  }
  if (!(id3v2 && CanBuildTagFrom(*id3v2)) && !tagsFromNames) return std::nullopt;
  block = BuiltTag(sourceName, id3v2, rules.scheme, row);
  if (!blockRead)
    if (auto failure = CheckLengthKept(file, length)) return failure;
  wrote = true;
  if (auto error = WriteTag(file, length + 1, block))
    return Failed(FileFailureKind::WriteFailed, error, file.Truncate(length));
  return std::nullopt;
}

// A failed close is told with what had happened before it: after a write
// the new block may not have reached the disk; with nothing written the file
// is as it was; after a failed step, whatever undoing wrote back may not
// have reached it either.
StepFailure CloseChecked(OpenFile& file, StepFailure failure, bool wrote) {
  const std::error_code closeError = file.Close();
  if (!closeError) return failure;
  if (failure) {
    failure->closeError = closeError;
    return failure;
  }
  return Failed(wrote ? FileFailureKind::CloseFailed : FileFailureKind::CloseFailedNothingWritten, closeError);
}

}  // namespace

bool PreviewTag(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules,
                const Id3v2Texts* id3v2, ListRow& row, std::int64_t& length) {
  length = file.LengthWhenOpened();
  if (HasRoomForTag(length)) {
    TagBytes block;
    if (ReadTag(file, TagPosition(length), block)) return false;
    if (HasTagMarker(block)) {
      RecodeBlock(block, rules, row);
      return true;
    }
  }
  if (!(id3v2 && CanBuildTagFrom(*id3v2)) && !tagsFromNames) return true;
  BuiltTag(sourceName, id3v2, rules.scheme, row);
  length += static_cast<std::int64_t>(kTagBlockSize);
  return true;
}

void TellUnchanged(ListRow& row) {
  row.Outcome = TagOutcome::Unchanged;
  if (row.Id3v2 && row.Id3v2->status == Id3v2Status::Recoded) row.Id3v2->status = Id3v2Status::Unchanged;
}

StepFailure RecodeAndClose(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules, ListRow& row,
                           bool& wrote) {
  StepFailure failure = RecodeWorkFile(file, sourceName, tagsFromNames, rules, nullptr, row, wrote);
  return CloseChecked(file, std::move(failure), wrote);
}

StepFailure RecodeAndClose(OpenFile& file, const Text& sourceName, bool tagsFromNames, TextRules rules, ListRow& row,
                           bool& wrote, Id3v2Step& id3v2, const NativeString* inPlace, const std::filesystem::path& folder) {
  StepFailure failure = id3v2.Recode(file, inPlace, folder, row, wrote,
                                     [&](OpenFile& work, const Id3v2Texts* texts, bool& workWrote) {
                                       return RecodeWorkFile(work, sourceName, tagsFromNames, rules, texts, row,
                                                             workWrote);
                                     });
  failure = CloseChecked(file, std::move(failure), wrote);
  id3v2.Finish(failure);
  return failure;
}

}  // namespace zorvint

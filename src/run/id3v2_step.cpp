#include "run/id3v2_step.h"

#include <algorithm>

#include "run/file_errors.h"
#include "tag/tag_block.h"

namespace zorvint {
namespace {

// What follows a tag that grows is moved on in pieces of this size.
constexpr std::size_t kMoveChunk = std::size_t{1} << 20;

FileFailure Failure(FileFailureKind kind, std::error_code error, std::error_code undoError = {}) {
  return {kind, {}, error, undoError};
}

// A file whose length changed since its tag was read is being written by
// someone else: what is written now, or a copy made now, would lose or
// break their data.
std::optional<FileFailure> CheckLengthKept(OpenFile& file, std::int64_t length) {
  std::int64_t now = 0;
  if (auto error = file.CurrentLength(now)) return Failure(FileFailureKind::ReadFailed, error);
  if (now != length) return Failure(FileFailureKind::Changing, FileError::LengthChanged);
  return std::nullopt;
}

// A tag that reaches into the last 128 bytes, where an ID3v1 block starts,
// would be written over by that block's step, or write over it.
bool RunsIntoId3v1(BlockFile& file, std::int64_t length, std::size_t tagSize, std::error_code& error) {
  if (!HasRoomForTag(length) || static_cast<std::int64_t>(tagSize) <= length - static_cast<std::int64_t>(kTagBlockSize))
    return false;
  MarkerBytes marker{};
  error = ReadMarker(file, TagPosition(length), marker);
  return !error && IsTagMarker(marker);
}

// The ID3v1 step over a file whose tag is about to grow: it reads the file
// as it is and its writes are kept, to be made once what follows the tag
// has moved on. So nothing is read back that was written, which a dry run
// could not give.
class DeferredWrites final : public OpenFile {
 public:
  explicit DeferredWrites(OpenFile& file) : file_(file) {}
  std::int64_t LengthWhenOpened() const override { return file_.LengthWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return file_.CurrentLength(length); }
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
    return file_.ReadAt(offset, bytes);
  }
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override {
    writes_.push_back({offset, {bytes.begin(), bytes.end()}});
    return {};
  }
  // Only undoing a failed append truncates, and with writes kept none fails.
  std::error_code Truncate(std::int64_t) override { return {}; }
  std::error_code Close() override { return {}; }

  std::error_code WriteMoved(std::int64_t by) {
    for (const auto& [offset, bytes] : writes_)
      if (auto error = file_.WriteAt(offset + by, bytes)) return error;
    return {};
  }

 private:
  OpenFile& file_;
  std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> writes_;
};

}  // namespace

std::optional<FileFailure> Id3v2Step::Recode(OpenFile& file, const NativeString* rewritten,
                                             const std::filesystem::path& folder, ListRow& row, bool& wrote,
                                             const Id3v1Step& id3v1) {
  wrote = false;
  wroteAnything_ = false;
  copyPending_ = false;
  rewritten_ = rewritten;
  const std::int64_t length = file.LengthWhenOpened();
  if (auto error = Romanize(file, row)) return Failure(FileFailureKind::ReadFailed, error);
  if (!row.Id3v2) {
    auto failure = id3v1(file, nullptr, wrote);
    wroteAnything_ = wrote;
    return failure;
  }
  const Id3v2Texts* texts = row.Id3v2->status == Id3v2Status::Kept ? nullptr : &row.Id3v2->texts;

  if (replacement_.empty()) {
    auto failure = id3v1(file, texts, wrote);
    wroteAnything_ = wrote;
    return failure;
  }
  if (auto failure = CheckLengthKept(file, length)) return failure;
  if (replacement_.size() == read_.bytes.size()) {
    wrote = wroteAnything_ = true;
    if (auto writeError = file.WriteAt(0, replacement_))
      return Failure(FileFailureKind::WriteFailed, writeError, file.WriteAt(0, read_.bytes));
    bool wroteId3v1 = false;
    auto failure = id3v1(file, texts, wroteId3v1);
    if (failure) {
      const std::error_code undoError = file.WriteAt(0, read_.bytes);
      if (!failure->undoError) failure->undoError = undoError;
    }
    return failure;
  }
  if (!rewritten) {
    // The work file is a copy of its own already, removed when anything fails.
    wrote = wroteAnything_ = true;
    return GrowWithId3v1(file, texts, id3v1);
  }
  auto failure = RewriteThroughCopy(*rewritten, folder, row, id3v1);
  if (!failure) failure = CheckLengthKept(file, length);
  return failure;
}

// The tag as read into read_, romanized into replacement_ (empty when
// nothing is to be written), and the result in row.Id3v2, which stays empty
// for a file without a tag.
std::error_code Id3v2Step::Romanize(OpenFile& file, ListRow& row) {
  replacement_.clear();
  row.Id3v2.reset();
  const std::int64_t length = file.LengthWhenOpened();
  if (auto error = ReadId3v2(file, length, read_)) return error;
  if (!read_.present) return {};
  Id3v2Result result = RecodeId3v2(read_.bytes, replacement_, rules_);
  std::error_code error;
  if (result.status != Id3v2Status::Kept && RunsIntoId3v1(file, length, read_.bytes.size(), error)) {
    result = {result.major, result.revision, Id3v2Status::Kept, Id3v2Problem::TagIntoId3v1, {}, {}};
    replacement_.clear();
  }
  if (error) return error;
  row.Id3v2 = std::move(result);
  return {};
}

std::error_code Id3v2Step::Preview(OpenFile& file, ListRow& row, const Id3v2Texts*& texts, std::int64_t& growth) {
  texts = nullptr;
  growth = 0;
  if (auto error = Romanize(file, row)) return error;
  if (row.Id3v2 && row.Id3v2->status != Id3v2Status::Kept) texts = &row.Id3v2->texts;
  if (!replacement_.empty())
    growth = static_cast<std::int64_t>(replacement_.size()) - static_cast<std::int64_t>(read_.bytes.size());
  return {};
}

// The file itself is never written: a copy of it is, which takes its place
// only when it is whole, so a failure at any point leaves the file as it was.
std::optional<FileFailure> Id3v2Step::RewriteThroughCopy(const NativeString& path, const std::filesystem::path& folder,
                                                         ListRow& row, const Id3v1Step& id3v1) {
  std::unique_ptr<OpenFile> copy;
  wroteAnything_ = true;
  if (auto error = fileSystem_.CopyToTemporary(path, folder, copy_, copy))
    return Failure(FileFailureKind::WriteFailed, error);
  copyPending_ = true;
  auto failure = GrowWithId3v1(*copy, &row.Id3v2->texts, id3v1);
  const std::error_code closeError = copy->Close();
  if (!failure && closeError) failure = Failure(FileFailureKind::WriteFailed, closeError);
  return failure;
}

void Id3v2Step::Finish(std::optional<FileFailure>& failure) {
  if (!copyPending_) return;
  copyPending_ = false;
  if (!failure) {
    auto error = fileSystem_.Replace(copy_, *rewritten_);
    if (!error) return;
    failure = Failure(FileFailureKind::WriteFailed, error);
  }
  std::error_code removeError = fileSystem_.Remove(copy_);
  if (removeError == std::errc::no_such_file_or_directory) removeError = {};
  if (removeError) {
    failure->undoError = removeError;
    failure->leftover = copy_;
  }
}

// What follows the old tag moves on by the growth, from the end back, so
// that no byte is written over before it was moved; then the ID3v1 step's
// writes are made where their bytes went, and the tag is written.
std::optional<FileFailure> Id3v2Step::GrowWithId3v1(OpenFile& file, const Id3v2Texts* texts, const Id3v1Step& id3v1) {
  DeferredWrites deferred(file);
  bool wroteId3v1 = false;
  if (auto failure = id3v1(deferred, texts, wroteId3v1)) return failure;
  const std::int64_t length = file.LengthWhenOpened();
  const auto oldRoom = static_cast<std::int64_t>(read_.bytes.size());
  const auto growth = static_cast<std::int64_t>(replacement_.size()) - oldRoom;
  buffer_.resize(kMoveChunk);
  for (std::int64_t end = length; end > oldRoom;) {
    const auto chunk = std::min(static_cast<std::int64_t>(buffer_.size()), end - oldRoom);
    const std::int64_t start = end - chunk;
    const std::span<std::uint8_t> piece(buffer_.data(), static_cast<std::size_t>(chunk));
    if (auto error = file.ReadAt(start, piece)) return Failure(FileFailureKind::ReadFailed, error);
    if (auto error = file.WriteAt(start + growth, piece)) return Failure(FileFailureKind::WriteFailed, error);
    end = start;
  }
  if (auto error = deferred.WriteMoved(growth)) return Failure(FileFailureKind::WriteFailed, error);
  if (auto error = file.WriteAt(0, replacement_)) return Failure(FileFailureKind::WriteFailed, error);
  return std::nullopt;
}

}  // namespace zorvint

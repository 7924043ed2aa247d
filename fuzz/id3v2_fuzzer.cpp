// A file's bytes, its ID3v2 tag read from the start, romanized and laid out
// anew. Whatever the bytes, nothing is read before the file or past the
// tag, a romanized tag romanizes to itself, and every frame but the text
// and comment frames comes back byte for byte, in its place.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "memory_file.h"
#include "tag/id3v2_tag.h"

namespace {

using namespace zorvint;

bool IsRomanized(const std::string& id) {
  return id[0] == 'T' || id == "COMM" || id == "COM";
}

// A frame's bytes but its size field, which a 2.4 frame read with a plain
// size gets back syncsafe.
std::vector<std::uint8_t> WithoutSize(const Id3v2Frame& frame) {
  const std::size_t idWidth = frame.id.size(), sizeWidth = idWidth == 3 ? 3 : 4;
  std::vector<std::uint8_t> bytes(frame.stored.begin(), frame.stored.begin() + idWidth);
  bytes.insert(bytes.end(), frame.stored.begin() + idWidth + sizeWidth, frame.stored.end());
  return bytes;
}

void CheckTag(const std::vector<std::uint8_t>& tag) {
  std::vector<std::uint8_t> replacement;
  const Id3v2Result result = RecodeId3v2(tag, replacement);
  FUZZ_CHECK((result.status == Id3v2Status::Recoded) == !replacement.empty());
  if (result.status == Id3v2Status::Kept) FUZZ_CHECK(result.problem != Id3v2Problem::None);
  if (result.status == Id3v2Status::Unchanged) FUZZ_CHECK(result.problem == Id3v2Problem::None);
  if (replacement.empty()) return;
  FUZZ_CHECK(replacement.size() == tag.size() || replacement.size() > tag.size());
  FUZZ_CHECK(replacement[3] == tag[3] && replacement[4] == tag[4] && replacement[5] == tag[5]);

  const std::vector<Id3v2Frame> before = Id3v2Frames(tag), after = Id3v2Frames(replacement);
  FUZZ_CHECK(before.size() == after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    FUZZ_CHECK(before[i].id == after[i].id);
    if (!IsRomanized(before[i].id)) FUZZ_CHECK(WithoutSize(before[i]) == WithoutSize(after[i]));
  }

  std::vector<std::uint8_t> again;
  const Id3v2Result second = RecodeId3v2(replacement, again);
  FUZZ_CHECK(second.status != Id3v2Status::Recoded);
  FUZZ_CHECK(again.empty());
  FUZZ_CHECK(second.texts == result.texts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing::MemoryFile file(std::vector<std::uint8_t>(data, data + size));
  Id3v2Read read;
  FUZZ_CHECK(!ReadId3v2(file, static_cast<std::int64_t>(size), read));
  FUZZ_CHECK(!file.triedBeforeStart);
  FUZZ_CHECK(read.bytes.size() <= size);
  if (read.present) CheckTag(read.bytes);
  return 0;
}

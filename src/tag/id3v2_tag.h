#pragma once

// The ID3v2 tag at the start of an MP3 file (versions 2.2, 2.3 and 2.4):
// reading it whole, romanizing its text frames and laying out the tag that
// takes its place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "tag/block_file.h"
#include "translit/text.h"
#include "translit/text_rules.h"

namespace zorvint {

namespace id3v2 {
// "ID3" major revision flags size[4, syncsafe]; a 2.4 footer repeats it as "3DI".
inline constexpr std::size_t kHeaderSize = 10;
// The padding a tag gets when it has to grow.
inline constexpr std::size_t kGrowthPadding = 1024;
}  // namespace id3v2

enum class Id3v2Status {
  Recoded,    // its text changed
  Unchanged,  // romanizing left it as it was
  Kept,       // left as it was, for the reason told
};

// Why a tag, or one of its frames, was left as it was. The first group
// keeps the whole tag; the second only the frame named.
enum class Id3v2Problem {
  None,
  UnsupportedVersion,  // not 2.2, 2.3 or 2.4
  BadHeader,           // the size in the header is not syncsafe
  TagPastFile,         // the tag claims more bytes than the file has
  TagIntoId3v1,        // the tag runs into the ID3v1 block at the file's end
  CompressedTag,       // 2.2 whole-tag compression
  BadExtendedHeader,
  ExtendedHeaderCrc,   // a checksum over the frames would no longer hold
  FramePastTag,
  BadFrameId,
  TooLarge,            // the romanized tag is too large for a size field
  AmbiguousSizes,      // 2.4: the romanized tag's frame sizes would read both ways,
                       // so a reader could take other frames from it
  CompressedFrame,
  EncryptedFrame,
  UnreadableText,      // an unknown encoding or text that does not decode
};

// A tag's texts after romanizing; absent when the tag has no such frame.
// The strings of a multi-string frame are joined with "; ".
struct Id3v2Texts {
  std::optional<Text> title, artist, album, year, track;
  friend bool operator==(const Id3v2Texts&, const Id3v2Texts&) = default;
};

// What romanizing one tag came to.
struct Id3v2Result {
  std::uint8_t major = 0;
  std::uint8_t revision = 0;
  Id3v2Status status = Id3v2Status::Unchanged;
  Id3v2Problem problem = Id3v2Problem::None;
  // The frame the problem lies in, when it lies in one ("TIT2").
  std::string frame;
  Id3v2Texts texts;
  friend bool operator==(const Id3v2Result&, const Id3v2Result&) = default;
};

// The tag at the start of a file of the given length, read whole: header,
// body and footer. present is false when the file does not start with
// "ID3". A tag that cannot be read (it runs past the file) is present with
// its problem and no bytes. Nothing past the tag is read.
struct Id3v2Read {
  bool present = false;
  std::vector<std::uint8_t> bytes;
  Id3v2Result result;
};
std::error_code ReadId3v2(BlockFile& file, std::int64_t fileLength, Id3v2Read& read);

// Romanizes a whole tag as ReadId3v2 gives it. When the result is Recoded,
// replacement holds the new tag: exactly tag.size() bytes when it fits in
// the old one's room (frames plus padding, the rest zero padding), else a
// larger tag closing with kGrowthPadding zero bytes of padding. Frames
// other than text and comment frames, frame order, frame flags and the
// version stay as they were. rules as for RecodeTextFrame.
Id3v2Result RecodeId3v2(std::span<const std::uint8_t> tag, std::vector<std::uint8_t>& replacement,
                        TextRules rules = {});

// One frame of a tag as its bytes are stored once tag-wide
// unsynchronisation is undone, header included: what "kept byte for byte"
// compares.
struct Id3v2Frame {
  std::string id;
  std::vector<std::uint8_t> stored;
};
// Empty when the tag cannot be read.
std::vector<Id3v2Frame> Id3v2Frames(std::span<const std::uint8_t> tag);

}  // namespace zorvint

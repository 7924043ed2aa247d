/*
 * Assembles ID3v2 tags from the inside out: text contents go into frames, and frames into a tag
 * whose header is written last, once the size of the body is known. Sizes and flags follow from
 * the specs, but nothing is checked, so a test can also build tags that break the standard.
 */
#include "id3v2_bytes.h"

namespace zorvint::testing {
namespace {

void PutBigEndian(Bytes& bytes, std::uint32_t value, std::size_t width) {
  // Highest byte first: 0x010203 with width 3 gives 01 02 03. Bits beyond the width are dropped.
  for (std::size_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * (width - 1 - i))));
}

}  // namespace

std::uint32_t Syncsafe(std::uint32_t value) {
  // Each group of 7 bits moves up past the free top bit of the bytes below: 300 is 0x12C, giving
  // 0x2C and 0x100 << 1, together 0x22C. Bits above the 28th are lost.
  return (value & 0x7F) | ((value & 0x3F80) << 1) | ((value & 0x1FC000) << 2) | ((value & 0xFE00000) << 3);
}

void PutSyncsafe(Bytes& bytes, std::size_t at, std::uint32_t value) {
  const std::uint32_t safe = Syncsafe(value);
  // Overwrites in place, so bytes must already reach at + 4.
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(safe >> (8 * (3 - i)));
}

Bytes Id3v2FrameBytes(std::uint8_t major, const Id3v2FrameSpec& frame) {
  Bytes bytes(frame.id.begin(), frame.id.end());
  const auto size = static_cast<std::uint32_t>(frame.content.size());
  if (major == 2) {
    // Version 2.2 has a 3-byte size and no flag bytes.
    PutBigEndian(bytes, size, 3);
  } else {
    PutBigEndian(bytes, major == 4 && !frame.plainSize ? Syncsafe(size) : size, 4);
    bytes.push_back(frame.statusFlags);
    bytes.push_back(frame.formatFlags);
  }
  bytes.insert(bytes.end(), frame.content.begin(), frame.content.end());
  return bytes;
}

Bytes Id3v2TagBytes(const Id3v2TagSpec& tag) {
  Bytes body = tag.extendedHeader;
  for (const Bytes& frame : tag.frames) body.insert(body.end(), frame.begin(), frame.end());
  if (tag.unsynchronised) body = Unsynchronised(body);
  // Padding comes after unsynchronisation, which would otherwise see a final 0xFF followed by
  // zeros, and before the size is taken, which includes it.
  body.resize(body.size() + tag.padding, 0);
  // Derived flags are added to the caller's and clear none of them.
  std::uint8_t flags = tag.flags;
  if (tag.unsynchronised) flags |= 0x80;
  if (!tag.extendedHeader.empty()) flags |= 0x40;
  if (tag.footer) flags |= 0x10;
  Bytes header = {'I', 'D', '3', tag.major, 0, flags, 0, 0, 0, 0};
  PutSyncsafe(header, 6, static_cast<std::uint32_t>(body.size()));
  Bytes bytes = Concat(header, body);
  // The footer repeats the finished header, size and flags included, under the reversed
  // identifier; the size counts neither of the two.
  if (tag.footer) {
    header[0] = '3', header[1] = 'D', header[2] = 'I';
    bytes = Concat(bytes, header);
  }
  return bytes;
}

Bytes Latin1Text(const std::string& bytes) { return Concat({0}, BytesOf(bytes)); }

Bytes Utf8Text(const std::string& utf8) { return Concat({3}, BytesOf(utf8)); }

Bytes Utf16(const std::u16string& text, bool bigEndian, bool byteOrderMark) {
  Bytes bytes;
  const auto put = [&](char16_t unit) {
    bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit >> 8 : unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(bigEndian ? unit & 0xFF : unit >> 8));
  };
  if (byteOrderMark) put(0xFEFF);
  for (const char16_t unit : text) put(unit);
  return bytes;
}

Bytes Utf16Text(const std::vector<std::u16string>& strings, bool bigEndian) {
  Bytes bytes = {1};
  for (std::size_t i = 0; i < strings.size(); ++i) {
    // One zero UTF-16 unit between strings, none after the last; each string has its own byte
    // order mark.
    if (i > 0) bytes.insert(bytes.end(), {0, 0});
    bytes = Concat(bytes, Utf16(strings[i], bigEndian, true));
  }
  return bytes;
}

Bytes Utf16BeText(const std::u16string& text) { return Concat({2}, Utf16(text, true, false)); }

Bytes Unsynchronised(const Bytes& bytes) {
  Bytes out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    // FF E0 becomes FF 00 E0, FF 00 becomes FF 00 00 and a final FF gains a zero, while FF 41
    // stays as it is.
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] == 0 || bytes[i + 1] >= 0xE0)) out.push_back(0);
  }
  return out;
}

}  // namespace zorvint::testing

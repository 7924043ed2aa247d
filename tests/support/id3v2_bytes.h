#pragma once

// ID3v2 tags written byte by byte, for what no tagger writes on request:
// each version's frame layout, flags, unsynchronisation, extended headers,
// footers and 2.4 tags with plain frame sizes.

#include <cstdint>
#include <string>
#include <vector>

#include "tag_bytes.h"

namespace zorvint::testing {

struct Id3v2FrameSpec {
  std::string id;
  Bytes content;
  std::uint8_t statusFlags = 0;
  std::uint8_t formatFlags = 0;
  // 2.4 only: the size as 2.3 writes it, not syncsafe.
  bool plainSize = false;
};

// One frame of the given major version (2, 3 or 4), header included.
// Flags' extra bytes and unsynchronisation are the caller's, in content.
Bytes Id3v2FrameBytes(std::uint8_t major, const Id3v2FrameSpec& frame);

struct Id3v2TagSpec {
  std::uint8_t major = 3;
  std::uint8_t flags = 0;
  std::vector<Bytes> frames;
  std::size_t padding = 0;
  // Stored as given, before the frames; set the flag too.
  Bytes extendedHeader = {};
  // The whole body unsynchronised (2.2, 2.3), the flag set.
  bool unsynchronised = false;
  bool footer = false;  // 2.4; sets the flag
};
Bytes Id3v2TagBytes(const Id3v2TagSpec& tag);

// Text frame contents: the encoding byte, then the bytes.
Bytes Latin1Text(const std::string& bytes);
Bytes Utf8Text(const std::string& utf8);
// Encoding 1 with a byte order mark (little-endian unless bigEndian), or
// encoding 2 without one; each string of strings separated by code 0.
Bytes Utf16Text(const std::vector<std::u16string>& strings, bool bigEndian = false);
Bytes Utf16BeText(const std::u16string& text);
Bytes Utf16(const std::u16string& text, bool bigEndian, bool byteOrderMark);

Bytes Unsynchronised(const Bytes& bytes);
std::uint32_t Syncsafe(std::uint32_t value);  // the value with 7 bits a byte
void PutSyncsafe(Bytes& bytes, std::size_t at, std::uint32_t value);

}  // namespace zorvint::testing

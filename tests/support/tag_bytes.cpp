/*
 * Builds the sample bytes and texts for the tests; TagBlock writes its fields through Put over 128
 * zeroes, so unset bytes stay 0, while Padded fills up with spaces.
 */
#include "tag_bytes.h"

namespace zorvint::testing {
namespace {

// Text longer than width is cut, and shorter text leaves the rest as it was; offset + width must
// lie within block.
void Put(Bytes& block, std::size_t offset, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width && i < text.size(); ++i) block[offset + i] = static_cast<std::uint8_t>(text[i]);
}

}  // namespace

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes AudioBytes(std::size_t size) {
  Bytes bytes(size);
  // The values run from 0x80 to 0xBC, above every ASCII letter.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i % 61);
  return bytes;
}

Bytes TagBlock(const std::string& title, const std::string& artist, const std::string& album,
               const std::string& year, const std::string& comment, std::uint8_t genre) {
  Bytes block(128, 0);
  Put(block, 0, 3, "TAG");
  Put(block, 3, 30, title);
  Put(block, 33, 30, artist);
  Put(block, 63, 30, album);
  Put(block, 93, 4, year);
  Put(block, 97, 30, comment);
  block[127] = genre;
  return block;
}

Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Text Padded(std::u32string_view text) {
  Text field(text);
  field.resize(30, U' ');
  return field;
}

std::string Repeat(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

}  // namespace zorvint::testing

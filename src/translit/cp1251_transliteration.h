#pragma once

// The transliteration of Windows-1251 text without decoding it: for every
// byte value, the bytes of its replacement. Built at compile time from the
// transliterator's tables through the code page's own conversion, so the
// two can never disagree.

#include <array>
#include <cstddef>
#include <cstdint>

#include "translit/encoding.h"
#include "translit/replacements.h"

namespace zorvint {

struct ByteReplacement {
  std::array<std::uint8_t, kLongestReplacement> bytes{};
  std::uint8_t size = 0;
  // False for every byte that transliteration leaves as it is.
  bool changes = false;
};

namespace replacement_tables {

constexpr std::array<ByteReplacement, 256> BuildCp1251Table() {
  std::array<ByteReplacement, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const std::u32string_view latin = ReplacementOf(DecodeCp1251(static_cast<unsigned char>(byte)));
    ByteReplacement& entry = table[byte];
    if (latin.empty()) {
      entry.bytes[0] = static_cast<std::uint8_t>(byte);
      entry.size = 1;
      continue;
    }
    for (char32_t character : latin) {
      // Every replacement is Latin, so its Windows-1251 bytes are its codes.
      if (character >= 0x80) throw "a replacement outside ASCII";
      entry.bytes[entry.size++] = static_cast<std::uint8_t>(character);
    }
    entry.changes = !(entry.size == 1 && entry.bytes[0] == byte);
  }
  return table;
}

}  // namespace replacement_tables

inline constexpr std::array<ByteReplacement, 256> kCp1251Transliteration = replacement_tables::BuildCp1251Table();

}  // namespace zorvint

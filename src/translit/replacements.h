#pragma once

// Every Russian letter's (and №'s) replacement, looked up in constant time.
// Built at compile time from the transliterator's two tables and its eight
// longer replacements, which stay the one source of truth; the rule on a
// tag's bytes (translit/byte_transliteration.h) looks letters up here too.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "translit/transliterate.h"

namespace zorvint {

namespace replacement_tables {

static_assert(CYRILLIC_LETTERS.size() == 60 && LATIN_LETTERS.size() == 60);

// The eight letters that become more than one Latin character.
struct LongReplacement {
  char32_t letter;
  std::u32string_view latin;
};
inline constexpr std::array<LongReplacement, 8> kLongReplacements = {{
    {U'Ч', U"Ch"}, {U'Ш', U"Sh"}, {U'Щ', U"Sh'"}, {U'Я', U"Ya"},
    {U'ч', U"ch"}, {U'ш', U"sh"}, {U'щ', U"sh'"}, {U'я', U"ya"},
}};

constexpr std::u32string_view Lookup(char32_t character) {
  for (std::size_t k = 0; k < CYRILLIC_LETTERS.size(); ++k)
    if (CYRILLIC_LETTERS[k] == character) return LATIN_LETTERS.substr(k, 1);
  for (const auto& entry : kLongReplacements)
    if (entry.letter == character) return entry.latin;
  return {};
}

// Every letter the tables touch lies in U+0400..U+045F, except №.
inline constexpr char32_t kBlockStart = 0x0400;
inline constexpr std::size_t kBlockSize = 0x60;
inline constexpr char32_t kNumeroSign = U'№';

constexpr std::array<std::u32string_view, kBlockSize> BuildBlockTable() {
  std::array<std::u32string_view, kBlockSize> table{};
  for (std::size_t i = 0; i < kBlockSize; ++i) table[i] = Lookup(kBlockStart + static_cast<char32_t>(i));
  return table;
}
inline constexpr std::array<std::u32string_view, kBlockSize> kBlockTable = BuildBlockTable();
inline constexpr std::u32string_view kNumeroReplacement = Lookup(kNumeroSign);

constexpr std::size_t LongestReplacement() {
  std::size_t longest = kNumeroReplacement.size();
  for (const auto& replacement : kBlockTable) longest = std::max(longest, replacement.size());
  return longest;
}

}  // namespace replacement_tables

inline constexpr std::size_t kLongestReplacement = replacement_tables::LongestReplacement();
static_assert(kLongestReplacement == 3);

// Empty for a character that stays as it is.
constexpr std::u32string_view ReplacementOf(char32_t character) {
  using namespace replacement_tables;
  if (character >= kBlockStart && character < kBlockStart + kBlockSize) return kBlockTable[character - kBlockStart];
  if (character == kNumeroSign) return kNumeroReplacement;
  return {};
}

}  // namespace zorvint

#include "translit/transliterate.h"

#include <algorithm>
#include <array>

namespace zorvint {
namespace {

static_assert(CYRILLIC_LETTERS.size() == 60 && LATIN_LETTERS.size() == 60);

// The eight letters that become more than one Latin character.
struct LongReplacement {
  char32_t letter;
  std::u32string_view latin;
};
constexpr std::array<LongReplacement, 8> kLongReplacements = {{
    {U'Ч', U"Ch"}, {U'Ш', U"Sh"}, {U'Щ', U"Sh'"}, {U'Я', U"Ya"},
    {U'ч', U"ch"}, {U'ш', U"sh"}, {U'щ', U"sh'"}, {U'я', U"ya"},
}};

// Every letter the tables touch lies in U+0400..U+045F, except №. A lookup
// built from the tables at compile time replaces the per-character search.
constexpr char32_t kBlockStart = 0x0400;
constexpr std::size_t kBlockSize = 0x60;
constexpr char32_t kNumeroSign = U'№';

using Replacement = std::u32string_view;

constexpr Replacement Lookup(char32_t character) {
  for (std::size_t k = 0; k < CYRILLIC_LETTERS.size(); ++k)
    if (CYRILLIC_LETTERS[k] == character) return LATIN_LETTERS.substr(k, 1);
  for (const auto& entry : kLongReplacements)
    if (entry.letter == character) return entry.latin;
  return {};
}

constexpr std::array<Replacement, kBlockSize> BuildBlockTable() {
  std::array<Replacement, kBlockSize> table{};
  for (std::size_t i = 0; i < kBlockSize; ++i) table[i] = Lookup(kBlockStart + static_cast<char32_t>(i));
  return table;
}

constexpr std::array<Replacement, kBlockSize> kBlockTable = BuildBlockTable();
constexpr Replacement kNumeroReplacement = Lookup(kNumeroSign);

constexpr std::size_t LongestReplacement() {
  std::size_t longest = kNumeroReplacement.size();
  for (const auto& replacement : kBlockTable) longest = std::max(longest, replacement.size());
  return longest;
}
constexpr std::size_t kLongestReplacement = LongestReplacement();
static_assert(kLongestReplacement == 3);

constexpr Replacement ReplacementOf(char32_t character) {
  if (character >= kBlockStart && character < kBlockStart + kBlockSize) return kBlockTable[character - kBlockStart];
  if (character == kNumeroSign) return kNumeroReplacement;
  return {};
}

}  // namespace

void AppendTransliteration(std::u32string_view text, Text& out) {
  // Room for the longest replacement of every character, cut back at the
  // end: every tag field and every name of a run passes through here, and
  // growing the result character by character was most of its cost.
  const std::size_t start = out.size();
  out.resize(start + text.size() * kLongestReplacement);
  char32_t* write = out.data() + start;
  for (char32_t character : text) {
    const Replacement replacement = ReplacementOf(character);
    if (replacement.empty())
      *write++ = character;
    else
      for (char32_t latin : replacement) *write++ = latin;
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
}

Text ЗОРВИНТ(const Text& text) {
  Text result;
  AppendTransliteration(text, result);
  return result;
}

}  // namespace zorvint

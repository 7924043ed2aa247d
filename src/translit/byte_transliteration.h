#pragma once

// Transliteration on a tag's bytes, in the encoding they are in, without
// decoding them into text first: every Russian letter is replaced by its
// Latin letters (ASCII, so one byte each in every encoding), and every
// other byte, including those that are no valid character, stays as it is.

#include <cstddef>
#include <cstdint>

#include "translit/text_rules.h"

namespace zorvint {

// The most bytes one character's replacement takes (the passports' «щ»).
inline constexpr std::size_t kLongestByteReplacement = 4;

// rules.encoding is Cp1251, Koi8r, Cp866 or Utf8; Ascii and Auto read as
// Cp1251.
// The index of the first byte that transliteration changes, or size.
std::size_t FirstChangingByte(const std::uint8_t* bytes, std::size_t size, TextRules rules);
// Writes the transliteration of bytes to out, which has room for
// size * kLongestByteReplacement bytes, and returns how many it wrote.
std::size_t TransliterateBytes(const std::uint8_t* bytes, std::size_t size, TextRules rules, std::uint8_t* out);

}  // namespace zorvint

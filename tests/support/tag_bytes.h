#pragma once

// Bytes of MP3-like files and their ID3v1 blocks, and the sample texts the
// tests share.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "translit/text.h"

namespace zorvint::testing {

using Bytes = std::vector<std::uint8_t>;

// Sample tag texts in Windows-1251.
inline const std::string kPesnya1251 = "\xCF\xE5\xF1\xED\xFF";      // «Песня»
inline const std::string kVeter1251 = "\xC2\xE5\xF2\xE5\xF0";       // «Ветер»
inline const std::string kZvezda1251 = "\xC7\xE2\xE5\xE7\xE4\xE0";  // «Звезда»

// Bytes of a string literal, without its closing zero.
Bytes BytesOf(const std::string& text);

// Audio-like bytes that never contain "TAG".
Bytes AudioBytes(std::size_t size);

// A 128-byte ID3v1 block from fields given as Windows-1251 bytes.
Bytes TagBlock(const std::string& title, const std::string& artist = {}, const std::string& album = {},
               const std::string& year = {}, const std::string& comment = {}, std::uint8_t genre = 0);

Bytes Concat(Bytes first, const Bytes& second);

// A 30-character tag field as a row shows it: the text, then spaces.
Text Padded(std::u32string_view text);

std::string Repeat(const std::string& text, int times);

}  // namespace zorvint::testing

#pragma once

// Every conversion between bytes and characters lives here.

#include <optional>
#include <string>
#include <string_view>

#include "translit/text.h"

namespace zorvint {

// Windows-1251, one byte per character. Decoding is total: the one byte the
// code page leaves unassigned (0x98) becomes U+0098, so every byte value
// comes back unchanged when encoded again.
char32_t DecodeCp1251(unsigned char byte);
Text DecodeCp1251(std::string_view bytes);

// A character that Windows-1251 has no byte for is written as '?'.
unsigned char EncodeCp1251(char32_t character);
std::string EncodeCp1251(const Text& text);

// Strict UTF-8: overlong forms, surrogates and code points past U+10FFFF
// are invalid.
std::optional<Text> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(const Text& text);

// A file name's bytes as characters: UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1251, as names copied from old Windows media are.
Text DecodeFileName(std::string_view bytes);

}  // namespace zorvint

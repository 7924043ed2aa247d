#pragma once

// Every conversion between bytes and characters lives here.

#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "translit/text.h"
#include "translit/text_rules.h"

namespace zorvint {

namespace cp1251 {

// The upper half of Windows-1251 below the Russian alphabet (0x80..0xBF).
// 0xC0..0xFF are U+0410..U+044F in order.
inline constexpr std::array<char32_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98: unassigned, kept as U+0098
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};
inline constexpr char32_t kFirstRussian = 0x0410;  // А, byte 0xC0
inline constexpr char32_t kLastRussian = 0x044F;   // я, byte 0xFF

// The characters of kHigh and those without a byte.
unsigned char EncodeOther(char32_t character);

}  // namespace cp1251

// Windows-1251, one byte per character. Decoding is total: the one byte the
// code page leaves unassigned (0x98) becomes U+0098, so every byte value
// comes back unchanged when encoded again. The single-character forms are
// inline: a tag block converts 128 of them at a time.
constexpr char32_t DecodeCp1251(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return cp1251::kFirstRussian + (byte - 0xC0);
  return cp1251::kHigh[byte - 0x80];
}
Text DecodeCp1251(std::string_view bytes);

// A character that Windows-1251 has no byte for is written as '?'.
inline unsigned char EncodeCp1251(char32_t character) {
  if (character < 0x80) return static_cast<unsigned char>(character);
  if (character >= cp1251::kFirstRussian && character <= cp1251::kLastRussian)
    return static_cast<unsigned char>(0xC0 + (character - cp1251::kFirstRussian));
  return cp1251::EncodeOther(character);
}
std::string EncodeCp1251(const Text& text);

// The two other 8-bit code pages Russian text comes in: KOI8-R (RFC 1489,
// Unix mail and old Linux) and CP866 (DOS). Both assign every byte.
namespace koi8r {
inline constexpr std::array<char32_t, 128> kHigh = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524,  // 0x80
    0x252C, 0x2534, 0x253C, 0x2580, 0x2584, 0x2588, 0x258C, 0x2590,  // 0x88
    0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,  // 0x90
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7,  // 0x98
    0x2550, 0x2551, 0x2552, 0x0451, 0x2553, 0x2554, 0x2555, 0x2556,  // 0xA0
    0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,  // 0xA8
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565,  // 0xB0
    0x2566, 0x2567, 0x2568, 0x2569, 0x256A, 0x256B, 0x256C, 0x00A9,  // 0xB8
    0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,  // 0xC0
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E,  // 0xC8
    0x043F, 0x044F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0436, 0x0432,  // 0xD0
    0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,  // 0xD8
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413,  // 0xE0
    0x0425, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E,  // 0xE8
    0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,  // 0xF0
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,  // 0xF8
};
}  // namespace koi8r

namespace cp866 {
inline constexpr std::array<char32_t, 128> kHigh = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0x80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // 0x88
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // 0x90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // 0x98
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // 0xA0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 0xC8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 0xD8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // 0xE0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // 0xE8
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  // 0xF8
};
}  // namespace cp866

constexpr char32_t DecodeKoi8r(unsigned char byte) { return byte < 0x80 ? byte : koi8r::kHigh[byte - 0x80]; }
constexpr char32_t DecodeCp866(unsigned char byte) { return byte < 0x80 ? byte : cp866::kHigh[byte - 0x80]; }

// One byte of an 8-bit encoding (Cp1251, Koi8r or Cp866; Ascii and the
// others are read as Cp1251), and back: a character the code page has no
// byte for is written as '?'.
constexpr char32_t DecodeByte(TagEncoding encoding, unsigned char byte) {
  switch (encoding) {
    case TagEncoding::Koi8r: return DecodeKoi8r(byte);
    case TagEncoding::Cp866: return DecodeCp866(byte);
    default: return DecodeCp1251(byte);
  }
}
unsigned char EncodeByte(TagEncoding encoding, char32_t character);

// Tag text in an encoding: one of the 8-bit ones, or UTF-8, whose invalid
// bytes are read as U+FFFD each.
Text DecodeTagText(TagEncoding encoding, std::string_view bytes);
// Into text, whose room is kept from call to call.
void DecodeTagText(TagEncoding encoding, std::string_view bytes, Text& text);

// Strict UTF-8: overlong forms, surrogates and code points past U+10FFFF
// are invalid.
std::optional<Text> DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(const Text& text);
// Into bytes, whose room is kept from call to call.
void EncodeUtf8(const Text& text, std::string& bytes);

// The character whose UTF-8 starts at bytes[at], and how many bytes it
// takes; a length of 0 when the bytes there are no valid UTF-8. Inline for
// the loops over every name of a folder.
struct Utf8Character {
  char32_t code;
  std::size_t length;
};
inline Utf8Character DecodeUtf8At(std::string_view bytes, std::size_t at) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, smallest = 0x10000;
  } else {
    return {0, 0};
  }
  if (bytes.size() - at < length) return {0, 0};
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[at + k]);
    if ((next & 0xC0) != 0x80) return {0, 0};
    code = (code << 6) | (next & 0x3F);
  }
  if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

// How many bytes the character a UTF-8 lead byte begins takes (2 to 4); 0 for
// any other byte: ASCII, a continuation byte, a byte no UTF-8 has.
inline std::size_t Utf8LeadLength(unsigned char lead) {
  return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
}
// Whether the bytes from at to the end begin a character that more bytes
// could complete: a lead byte and fewer continuation bytes than it needs.
bool IsUnfinishedUtf8(std::string_view bytes, std::size_t at);

// Writes one character's UTF-8 (at most 4 bytes) at out and returns the end;
// an invalid code point is written as U+FFFD.
inline char* PutUtf8(char32_t code, char* out) {
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (code >> 18));
    *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// UTF-8 as UTF-16, appended to units, for the Windows console, which takes
// no other text whole. A byte that starts no valid character becomes U+FFFD.
// Returns how many bytes were taken: all of them but an unfinished character
// at the end, whose remaining bytes a later call brings.
std::size_t AppendUtf16(std::string_view utf8, std::u16string& units);

// A file name's bytes as characters: UTF-8 when the bytes are valid UTF-8,
// otherwise Windows-1251, as names copied from old Windows media are. The
// second form writes into text, whose room is kept from name to name.
Text DecodeFileName(std::string_view bytes);
void DecodeFileName(std::string_view bytes, Text& text);

// Hands the characters of a file name's bytes, as DecodeFileName reads them,
// to put one by one, for callers that want no text of them. The bytes are
// read once: where they turn out to be no UTF-8, restart() is called and the
// whole name is handed over again as Windows-1251, from its first byte, so
// the caller starts what it writes afresh there. Either way a name has at
// most as many characters as bytes.
template <typename Restart, typename Put>
void ForEachFileNameCharacter(std::string_view bytes, Restart restart, Put put) {
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
    if (character.length == 0) {
      restart();
      for (char byte : bytes) put(DecodeCp1251(static_cast<unsigned char>(byte)));
      return;
    }
    put(character.code);
    at += character.length;
  }
}

// UTF-16, the names of Windows and the strings of Qt and the Win32 API.
// Windows does not check that a name is well-formed UTF-16, so a surrogate
// without its partner is a character of its own both ways and a name comes
// back unchanged.
struct Utf16Character {
  char32_t code;
  std::size_t length;  // 1, or 2 for a surrogate pair
};
inline bool IsHighSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
inline bool IsLowSurrogate(char32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// The character whose UTF-16 starts at units[at], of any 16-bit unit type
// (char16_t, and wchar_t on Windows).
template <typename Unit>
Utf16Character DecodeUtf16At(std::basic_string_view<Unit> units, std::size_t at) {
  const char32_t unit = static_cast<char16_t>(units[at]);
  if (IsHighSurrogate(unit) && at + 1 < units.size()) {
    const char32_t next = static_cast<char16_t>(units[at + 1]);
    if (IsLowSurrogate(next)) return {0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00), 2};
  }
  return {unit, 1};
}

// Hands the characters of units to put one by one.
template <typename Unit, typename Put>
void ForEachUtf16Character(std::basic_string_view<Unit> units, Put put) {
  for (std::size_t at = 0; at < units.size();) {
    const Utf16Character character = DecodeUtf16At(units, at);
    put(character.code);
    at += character.length;
  }
}

// Writes one character's UTF-16 at out and returns the end; a code past
// U+10FFFF is written as U+FFFD. out is any output of 16-bit units (a
// pointer into a string made to size, a back inserter), so that each caller
// writes into its own string type without a copy between.
template <typename Out>
Out PutUtf16(char32_t code, Out out) {
  if (code > 0x10FFFF) code = 0xFFFD;
  if (code < 0x10000) {
    *out++ = static_cast<char16_t>(code);
  } else {
    *out++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
  return out;
}

// How many units PutUtf16 writes for the text.
std::size_t Utf16Length(const Text& text);

// Appends the text's UTF-16 to units (std::u16string, std::wstring on Windows).
template <typename Units>
void AppendUtf16(const Text& text, Units& units) {
  units.reserve(units.size() + Utf16Length(text));
  auto out = std::back_inserter(units);
  for (char32_t code : text) out = PutUtf16(code, out);
}

}  // namespace zorvint

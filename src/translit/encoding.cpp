/*
 * Converts whole strings between bytes and Text, which holds one char32_t per character, on top of
 * the header's single-character conversions. The UTF-8 readers step through the input with
 * DecodeUtf8At and differ in what they do at a length of 0: put in U+FFFD, give up, or stop to
 * wait for more bytes. Forms that return a value call the form that fills a caller's buffer. No
 * state is kept between calls.
 */
#include "translit/encoding.h"

#include <array>

namespace zorvint {

Text DecodeCp1251(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size());
  for (char byte : bytes) text.push_back(DecodeCp1251(static_cast<unsigned char>(byte)));
  return text;
}

// Searches kHigh in order, so the index gives the byte: U+2116 is at index 57 and becomes 0xB9.
// EncodeCp1251 has already handled ASCII and the range А to я, which this table lacks.
unsigned char cp1251::EncodeOther(char32_t character) {
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == character) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

std::string EncodeCp1251(const Text& text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (char32_t character : text) bytes.push_back(static_cast<char>(EncodeCp1251(character)));
  return bytes;
}

unsigned char EncodeByte(TagEncoding encoding, char32_t character) {
  const std::array<char32_t, 128>* high = nullptr;
  if (encoding == TagEncoding::Koi8r) high = &koi8r::kHigh;
  if (encoding == TagEncoding::Cp866) high = &cp866::kHigh;
  // No table chosen means Windows-1251, also for Ascii, Auto and Utf8.
  if (high == nullptr) return EncodeCp1251(character);
  if (character < 0x80) return static_cast<unsigned char>(character);
  for (std::size_t i = 0; i < high->size(); ++i)
    if ((*high)[i] == character) return static_cast<unsigned char>(0x80 + i);
  return '?';
}

Text DecodeTagText(TagEncoding encoding, std::string_view bytes) {
  Text text;
  DecodeTagText(encoding, bytes, text);
  return text;
}

void DecodeTagText(TagEncoding encoding, std::string_view bytes, Text& text) {
  if (encoding != TagEncoding::Utf8) {
    // Every row of a run is read here: Windows-1251, the default, without
    // asking the encoding per byte.
    text.resize(bytes.size());
    char32_t* out = text.data();
    if (encoding == TagEncoding::Koi8r || encoding == TagEncoding::Cp866)
      for (const char byte : bytes) *out++ = DecodeByte(encoding, static_cast<unsigned char>(byte));
    else
      for (const char byte : bytes) *out++ = DecodeCp1251(static_cast<unsigned char>(byte));
    return;
  }
  text.clear();
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
    text.push_back(character.length == 0 ? U'\uFFFD' : character.code);
    // Skipping a single byte lets reading resume right after it: 0xD0 0x41 gives U+FFFD, then "A".
    at += character.length == 0 ? 1 : character.length;
  }
}

std::optional<Text> DecodeUtf8(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
    // One invalid byte rejects the whole input; empty input gives an empty Text, not nullopt.
    if (character.length == 0) return std::nullopt;
    text.push_back(character.code);
    at += character.length;
  }
  return text;
}

std::string EncodeUtf8(const Text& text) {
  std::string bytes;
  EncodeUtf8(text, bytes);
  return bytes;
}

void EncodeUtf8(const Text& text, std::string& bytes) {
  // Sized for the worst case because PutUtf8 checks no bounds; the unused tail is cut off below.
  bytes.resize(text.size() * 4);
  char* end = bytes.data();
  for (char32_t code : text) end = PutUtf8(code, end);
  bytes.resize(static_cast<std::size_t>(end - bytes.data()));
}

bool IsUnfinishedUtf8(std::string_view bytes, std::size_t at) {
  const std::size_t length = Utf8LeadLength(static_cast<unsigned char>(bytes[at]));
  // at must lie inside bytes. With enough bytes left, the sequence is invalid, not unfinished.
  if (length == 0 || bytes.size() - at >= length) return false;
  for (std::size_t k = at + 1; k < bytes.size(); ++k)
    if ((static_cast<unsigned char>(bytes[k]) & 0xC0) != 0x80) return false;
  return true;
}

std::size_t AppendUtf16(std::string_view utf8, std::u16string& units) {
  std::size_t at = 0;
  while (at < utf8.size()) {
    const Utf8Character character = DecodeUtf8At(utf8, at);
    if (character.length == 0) {
      // at stays on the lead byte, so the returned count leaves the unfinished character to the
      // caller.
      if (IsUnfinishedUtf8(utf8, at)) break;
      units.push_back(u'\uFFFD');
      ++at;
      continue;
    }
    if (character.code >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((character.code - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((character.code - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(character.code));
    }
    at += character.length;
  }
  return at;
}

Text DecodeFileName(std::string_view bytes) {
  Text text;
  DecodeFileName(bytes, text);
  return text;
}

void DecodeFileName(std::string_view bytes, Text& text) {
  text.resize(bytes.size());
  char32_t* out = text.data();
  // The restart moves out back to the start, so the Windows-1251 reading overwrites characters
  // already written as UTF-8.
  ForEachFileNameCharacter(
      bytes, [&] { out = text.data(); }, [&](char32_t code) { *out++ = code; });
  text.resize(static_cast<std::size_t>(out - text.data()));
}

std::size_t Utf16Length(const Text& text) {
  std::size_t length = text.size();
  // Adds one for a surrogate pair. A code past U+10FFFF counts once, as PutUtf16 writes U+FFFD for
  // it.
  for (char32_t code : text) length += code >= 0x10000 && code <= 0x10FFFF;
  return length;
}

}  // namespace zorvint

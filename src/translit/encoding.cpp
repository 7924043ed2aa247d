#include "translit/encoding.h"

#include <array>

namespace zorvint {

Text DecodeCp1251(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size());
  for (char byte : bytes) text.push_back(DecodeCp1251(static_cast<unsigned char>(byte)));
  return text;
}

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

std::optional<Text> DecodeUtf8(std::string_view bytes) {
  Text text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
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
  bytes.resize(text.size() * 4);
  char* end = bytes.data();
  for (char32_t code : text) end = PutUtf8(code, end);
  bytes.resize(static_cast<std::size_t>(end - bytes.data()));
}

Text DecodeFileName(std::string_view bytes) {
  Text text;
  DecodeFileName(bytes, text);
  return text;
}

void DecodeFileName(std::string_view bytes, Text& text) {
  text.resize(bytes.size());
  char32_t* out = text.data();
  ForEachFileNameCharacter(
      bytes, [&] { out = text.data(); }, [&](char32_t code) { *out++ = code; });
  text.resize(static_cast<std::size_t>(out - text.data()));
}

std::size_t Utf16Length(const Text& text) {
  std::size_t length = text.size();
  for (char32_t code : text) length += code >= 0x10000 && code <= 0x10FFFF;
  return length;
}

}  // namespace zorvint

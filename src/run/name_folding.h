#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>

#include "translit/encoding.h"

namespace zorvint {

// Simple case folding for the letters that matter in names here: Latin,
// Russian and the other letters of the Cyrillic block. What the listing's
// order compares; each file layer applies it to names as it reads them.
constexpr char32_t FoldCase(char32_t character) {
  if (character >= U'A' && character <= U'Z') return character + (U'a' - U'A');
  if (character >= 0x0410 && character <= 0x042F) return character + 0x20;
  if (character >= 0x0400 && character <= 0x040F) return character + 0x50;
  return character;
}

// The most UTF-8 bytes that one unit of a native name folds to: three for a
// Windows-1251 byte or a UTF-16 unit of the Basic Multilingual Plane, which
// is also more than a surrogate pair's four bytes over its two units.
inline constexpr unsigned kMostFoldedBytesPerUnit = 3;

// A name of ASCII characters only folds to its own units with A..Z lowered,
// in whatever code it is written; only other names need decoding. Writes
// them at out and returns true for such a name; returns false otherwise.
template <typename Unit>
bool PutFoldedAscii(std::basic_string_view<Unit> name, char*& out) {
  using Code = std::make_unsigned_t<Unit>;
  if (!std::all_of(name.begin(), name.end(), [](Unit unit) { return static_cast<Code>(unit) < 0x80; }))
    return false;
  for (Unit unit : name) *out++ = static_cast<char>(FoldCase(static_cast<Code>(unit)));
  return true;
}

// Appends the name's characters, folded, to folded as UTF-8: a name of ASCII
// only as it is, any other through forEach(restart, put), which hands its
// characters to put as the file layer reads names and calls restart first
// when it starts again from the name's first character.
template <typename Unit, typename ForEachCharacter>
void AppendFolded(std::basic_string_view<Unit> name, std::string& folded, ForEachCharacter forEach) {
  const std::size_t start = folded.size();
  folded.resize(start + name.size() * kMostFoldedBytesPerUnit);
  char* out = folded.data() + start;
  if (!PutFoldedAscii(name, out))
    forEach([&] { out = folded.data() + start; }, [&](char32_t code) { out = PutUtf8(FoldCase(code), out); });
  folded.resize(static_cast<std::size_t>(out - folded.data()));
}

}  // namespace zorvint

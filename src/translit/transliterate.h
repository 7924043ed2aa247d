#pragma once

#include <array>
#include <string_view>

#include "translit/text.h"
#include "translit/text_rules.h"

namespace zorvint {

// Paired by position: the k-th character of the first becomes the k-th of the
// second. The space at position 59 only completes the pairing.
inline constexpr std::u32string_view CYRILLIC_LETTERS =
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЪЫЬЭЮабвгдеёжзийклмнопрстуфхцъыьэю №";
inline constexpr std::u32string_view LATIN_LETTERS =
    U"ABVGDEEGZI'KLMNOPRSTYFXS'I'EUabvgdeegzi'klmnoprstufxs'i'eu N";

// The passports' table (ICAO Doc 9303), by the lower-case letter; № is not
// in it and becomes N, as in the window's table. A capital's replacement is
// derived: all capitals when a neighbouring letter is a capital too
// («ЖАРА» → «ZHARA»), else only its first letter («Жара» → «Zhara»).
struct IcaoLetter {
  char32_t letter;
  std::u32string_view latin;
};
inline constexpr std::array<IcaoLetter, 33> ICAO_LETTERS = {{
    {U'а', U"a"},  {U'б', U"b"},  {U'в', U"v"}, {U'г', U"g"},    {U'д', U"d"},  {U'е', U"e"},  {U'ё', U"e"},
    {U'ж', U"zh"}, {U'з', U"z"},  {U'и', U"i"}, {U'й', U"i"},    {U'к', U"k"},  {U'л', U"l"},  {U'м', U"m"},
    {U'н', U"n"},  {U'о', U"o"},  {U'п', U"p"}, {U'р', U"r"},    {U'с', U"s"},  {U'т', U"t"},  {U'у', U"u"},
    {U'ф', U"f"},  {U'х', U"kh"}, {U'ц', U"ts"}, {U'ч', U"ch"},  {U'ш', U"sh"}, {U'щ', U"shch"}, {U'ъ', U"ie"},
    {U'ы', U"y"},  {U'ь', U""},   {U'э', U"e"}, {U'ю', U"iu"},   {U'я', U"ia"},
}};

// Replaces every Russian letter (and №) by one to three Latin characters and
// copies every other character unchanged, so the result is never shorter
// than the input.
Text ЗОРВИНТ(const Text& text);

// The same transliteration, appended to out: for callers that transliterate
// many short texts and keep one buffer for all of them.
void AppendTransliteration(std::u32string_view text, Text& out);

// The same by either table.
Text Transliterated(const Text& text, Scheme scheme);
void AppendTransliteration(std::u32string_view text, Text& out, Scheme scheme);

// Whether a character is a capital letter, Russian or Latin: what the
// passports' table looks at beside a capital.
constexpr bool IsCapitalLetter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= 0x0400 && c <= 0x042F); }

// What replaces one character by a table: found is false for a character
// that stays as it is; latin may be empty (the passports' «ь»). Only the
// passports' table looks at capitalBeside: whether the character before or
// after this one is a capital letter.
struct Replacement {
  bool found = false;
  std::u32string_view latin;
};
Replacement ReplacementIn(Scheme scheme, char32_t character, bool capitalBeside);

}  // namespace zorvint

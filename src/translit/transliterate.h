#pragma once

#include <string_view>

#include "translit/text.h"

namespace zorvint {

// Paired by position: the k-th character of the first becomes the k-th of the
// second. The space at position 59 only completes the pairing.
inline constexpr std::u32string_view CYRILLIC_LETTERS =
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЪЫЬЭЮабвгдеёжзийклмнопрстуфхцъыьэю №";
inline constexpr std::u32string_view LATIN_LETTERS =
    U"ABVGDEEGZI'KLMNOPRSTYFXS'I'EUabvgdeegzi'klmnoprstufxs'i'eu N";

// Replaces every Russian letter (and №) by one to three Latin characters and
// copies every other character unchanged, so the result is never shorter
// than the input.
Text ЗОРВИНТ(const Text& text);

// The same transliteration, appended to out: for callers that transliterate
// many short texts and keep one buffer for all of them.
void AppendTransliteration(std::u32string_view text, Text& out);

}  // namespace zorvint

#pragma once

// What --encoding auto decides by: how Russian a tag's bytes read in each
// 8-bit code page. Cp1251 and KOI8-R both put 64 Russian letters in
// 0xC0..0xFF, in other orders and with the cases swapped, so the wrong one
// still gives letters; it gives them in odd cases («кИНО» for «Кино») and
// rare letters where common ones belong. CP866 read as either of the others
// (or they as CP866) gives box drawing and symbols instead of letters.

#include <span>
#include <string_view>

#include "translit/text_rules.h"

namespace zorvint {

// The score of bytes read in an 8-bit encoding (Cp1251, Koi8r or Cp866);
// the higher, the likelier. Each Russian letter adds its weight
// (kRussianLetterWeights: about twice the binary logarithm of its frequency
// against the average letter's, «о» +4 … «ъ» −12); each word of two letters
// or more in a case other than all small, all capitals or only the first a
// capital takes 16; each character above 0x7F that is neither a Russian
// letter nor the punctuation Russian titles use (no-break space, « » – — …
// № “ ”) takes 16. ASCII counts nothing.
int RussianTextScore(std::string_view bytes, TagEncoding encoding);

// Whether bytes are UTF-8 with at least one Cyrillic character (U+0400 to
// U+04FF). A field cut at its width may end inside a character: with
// mayEndCut, an incomplete last sequence counts as valid.
bool IsCyrillicUtf8(std::string_view bytes, bool mayEndCut);

// Which encoding a tag's text fields are in: Ascii without a byte above
// 0x7F; Utf8 when every field is Cyrillic UTF-8 or plain ASCII and one is
// Cyrillic; else the 8-bit encoding with the highest RussianTextScore over
// all of them, Cp1251 before Koi8r before Cp866 on a tie.
struct TextField {
  std::string_view bytes;
  bool mayEndCut = false;  // the text runs to the field's width
};
TagEncoding GuessEncoding(std::span<const TextField> fields);

}  // namespace zorvint

#include "translit/transliterate.h"

#include "translit/replacements.h"

namespace zorvint {

void AppendTransliteration(std::u32string_view text, Text& out) {
  // Room for the longest replacement of every character, cut back at the
  // end: every tag field and every name of a run passes through here, and
  // growing the result character by character was most of its cost.
  const std::size_t start = out.size();
  out.resize(start + text.size() * kLongestReplacement);
  char32_t* write = out.data() + start;
  for (char32_t character : text) {
    const std::u32string_view replacement = ReplacementOf(character);
    if (replacement.empty())
      *write++ = character;
    else
      for (char32_t latin : replacement) *write++ = latin;
  }
  out.resize(static_cast<std::size_t>(write - out.data()));
}

namespace {

constexpr char32_t ToAsciiUpper(char32_t c) { return c >= U'a' && c <= U'z' ? c - (U'a' - U'A') : c; }

// The lower-case letter of a Russian capital, or the letter itself.
constexpr char32_t RussianLower(char32_t c) {
  if (c >= 0x0410 && c <= 0x042F) return c + 0x20;
  if (c == 0x0401) return 0x0451;  // Ё
  return c;
}

const IcaoLetter* IcaoEntry(char32_t lower) {
  for (const IcaoLetter& entry : ICAO_LETTERS)
    if (entry.letter == lower) return &entry;
  return nullptr;
}

void AppendIcao(std::u32string_view text, Text& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t character = text[i];
    if (character == U'№') {
      out += U'N';
      continue;
    }
    const char32_t lower = RussianLower(character);
    const IcaoLetter* entry = IcaoEntry(lower);
    if (entry == nullptr) {
      out += character;
      continue;
    }
    if (lower == character) {
      out += entry->latin;
      continue;
    }
    const bool capitalBeside =
        (i > 0 && IsCapitalLetter(text[i - 1])) || (i + 1 < text.size() && IsCapitalLetter(text[i + 1]));
    for (std::size_t k = 0; k < entry->latin.size(); ++k)
      out += k == 0 || capitalBeside ? ToAsciiUpper(entry->latin[k]) : entry->latin[k];
  }
}

}  // namespace

void AppendTransliteration(std::u32string_view text, Text& out, Scheme scheme) {
  if (scheme == Scheme::Icao)
    AppendIcao(text, out);
  else
    AppendTransliteration(text, out);
}

Text Transliterated(const Text& text, Scheme scheme) {
  Text result;
  AppendTransliteration(text, result, scheme);
  return result;
}

Text ЗОРВИНТ(const Text& text) {
  Text result;
  AppendTransliteration(text, result);
  return result;
}

}  // namespace zorvint

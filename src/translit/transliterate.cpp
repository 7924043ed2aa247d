#include "translit/transliterate.h"

#include <array>
#include <cstdint>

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

// The passports' replacement of every letter of U+0400..U+045F in its three
// forms: as written for a small letter, with only its first letter a
// capital, and all capitals; built once from ICAO_LETTERS.
struct IcaoForms {
  std::array<char32_t, 4> small{}, first{}, capitals{};
  std::uint8_t size = 0;
  bool found = false;
  bool capital = false;
};
inline constexpr char32_t kBlockStart = 0x0400;
inline constexpr std::size_t kBlockSize = 0x60;

constexpr std::array<IcaoForms, kBlockSize> BuildIcaoForms() {
  std::array<IcaoForms, kBlockSize> forms{};
  for (const IcaoLetter& entry : ICAO_LETTERS) {
    const char32_t capital = entry.letter == U'ё' ? U'Ё' : entry.letter - 0x20;
    for (const char32_t letter : {entry.letter, capital}) {
      IcaoForms& form = forms[letter - kBlockStart];
      form.found = true;
      form.capital = letter == capital;
      form.size = static_cast<std::uint8_t>(entry.latin.size());
      for (std::size_t k = 0; k < entry.latin.size(); ++k) {
        form.small[k] = entry.latin[k];
        form.first[k] = k == 0 ? ToAsciiUpper(entry.latin[k]) : entry.latin[k];
        form.capitals[k] = ToAsciiUpper(entry.latin[k]);
      }
    }
  }
  return forms;
}
inline constexpr std::array<IcaoForms, kBlockSize> kIcaoForms = BuildIcaoForms();

void AppendIcao(std::u32string_view text, Text& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool capitalBeside =
        (i > 0 && IsCapitalLetter(text[i - 1])) || (i + 1 < text.size() && IsCapitalLetter(text[i + 1]));
    const Replacement replacement = ReplacementIn(Scheme::Icao, text[i], capitalBeside);
    if (replacement.found)
      out += replacement.latin;
    else
      out += text[i];
  }
}

}  // namespace

Replacement ReplacementIn(Scheme scheme, char32_t character, bool capitalBeside) {
  if (scheme == Scheme::Zorvint) {
    const std::u32string_view latin = ReplacementOf(character);
    return {!latin.empty(), latin};
  }
  if (character == U'№') return {true, U"N"};
  if (character < kBlockStart || character >= kBlockStart + kBlockSize) return {};
  const IcaoForms& forms = kIcaoForms[character - kBlockStart];
  if (!forms.found) return {};
  const auto& latin = !forms.capital ? forms.small : capitalBeside ? forms.capitals : forms.first;
  return {true, std::u32string_view(latin.data(), forms.size)};
}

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

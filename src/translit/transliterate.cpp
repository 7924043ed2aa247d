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

Text ЗОРВИНТ(const Text& text) {
  Text result;
  AppendTransliteration(text, result);
  return result;
}

}  // namespace zorvint

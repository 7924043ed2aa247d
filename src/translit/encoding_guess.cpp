/*
 * Decides which encoding a tag is in from its text fields. GuessEncoding settles plain ASCII and
 * Cyrillic UTF-8 first; otherwise RussianTextScore reads the same bytes in three 8-bit code pages
 * and the best sum wins. A score adds letter weights and subtracts penalties for stray characters
 * and oddly cased words, which WordCase tracks letter by letter. Nothing is kept between calls.
 */
#include "translit/encoding_guess.h"

#include <algorithm>
#include <array>
#include <utility>

#include "translit/encoding.h"

namespace zorvint {
namespace {

// By the small letter; «ё» counts as «е», since names keep it where prose
// drops it.
constexpr std::array<std::pair<char32_t, int>, 33> kRussianLetterWeights = {{
    {U'о', 4},  {U'е', 3},  {U'а', 3},  {U'и', 3},  {U'н', 2},  {U'т', 2},  {U'с', 2},   {U'р', 1},  {U'в', 1},
    {U'л', 1},  {U'к', 0},  {U'м', 0},  {U'д', 0},  {U'п', 0},  {U'у', 0},  {U'ё', 0},   {U'я', -1}, {U'ы', -1},
    {U'ь', -2}, {U'г', -2}, {U'з', -2}, {U'б', -2}, {U'ч', -2}, {U'й', -3}, {U'х', -3},  {U'ж', -3}, {U'ш', -4},
    {U'ю', -4}, {U'ц', -5}, {U'щ', -6}, {U'э', -6}, {U'ф', -7}, {U'ъ', -12},
}};
// On the scale of the weights, 16 cancels four «о» at 4 each.
constexpr int kOddCasePenalty = 16;
constexpr int kNoLetterPenalty = 16;
// Not in ascending order, so it suits a linear find but not a binary search.
constexpr std::array<char32_t, 9> kRussianPunctuation = {0x00A0, 0x00AB, 0x00BB, 0x2013, 0x2014,
                                                         0x2026, 0x2116, 0x201C, 0x201D};

bool IsRussianCapital(char32_t c) { return (c >= 0x0410 && c <= 0x042F) || c == 0x0401; }
bool IsRussianSmall(char32_t c) { return (c >= 0x0430 && c <= 0x044F) || c == 0x0451; }
char32_t Small(char32_t c) {
  // «Ё» lies 0x50 below its small letter, the other capitals 0x20: «К» 0x041A gives 0x043A.
  if (c == 0x0401) return 0x0451;
  return IsRussianCapital(c) ? c + 0x20 : c;
}

int WeightOf(char32_t small) {
  for (const auto& [letter, weight] : kRussianLetterWeights)
    if (letter == small) return weight;
  return 0;
}

// A word's case: all small, all capitals, or a capital and then small ones.
class WordCase {
 public:
  void Add(char32_t c) {
    const bool capital = IsRussianCapital(c);
    // The first letter is kept apart from the rest: «кИНО» ends with restCapitals_ 3 and
    // restSmall_ 0.
    if (length_ == 0) firstCapital_ = capital;
    else (capital ? restCapitals_ : restSmall_) += 1;
    ++length_;
  }
  // The penalty of the word that ends here.
  int End() {
    // «кИНО» is odd because capitals follow a small letter, «КиНо» because its rest is mixed;
    // «КИНО» and «Кино» pass.
    const bool odd = length_ >= 2 && restCapitals_ > 0 && (restSmall_ > 0 || !firstCapital_);
    // firstCapital_ needs no reset, since Add sets it whenever length_ is 0.
    length_ = restCapitals_ = restSmall_ = 0;
    return odd ? kOddCasePenalty : 0;
  }

 private:
  std::size_t length_ = 0, restCapitals_ = 0, restSmall_ = 0;
  bool firstCapital_ = false;
};

}  // namespace

int RussianTextScore(std::string_view bytes, TagEncoding encoding) {
  int score = 0;
  WordCase word;
  for (const char byte : bytes) {
    const char32_t c = DecodeByte(encoding, static_cast<unsigned char>(byte));
    if (IsRussianCapital(c) || IsRussianSmall(c)) {
      score += WeightOf(Small(c));
      word.Add(c);
      continue;
    }
    // With no word open End gives 0, so a run of spaces costs nothing.
    score -= word.End();
    if (c >= 0x80 && std::find(kRussianPunctuation.begin(), kRussianPunctuation.end(), c) == kRussianPunctuation.end())
      score -= kNoLetterPenalty;
  }
  // A word that runs to the last byte has no character after it to close it.
  return score - word.End();
}

bool IsCyrillicUtf8(std::string_view bytes, bool mayEndCut) {
  bool cyrillic = false;
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
    // Length 0 means no character could be decoded here; a cut tail passes only if a whole
    // Cyrillic character came before it.
    if (character.length == 0) {
      // A lead byte whose sequence the field's end cut off.
      return mayEndCut && IsUnfinishedUtf8(bytes, at) && cyrillic;
    }
    cyrillic = cyrillic || (character.code >= 0x0400 && character.code <= 0x04FF);
    at += character.length;
  }
  return cyrillic;
}

TagEncoding GuessEncoding(std::span<const TextField> fields) {
  bool high = false, cyrillicUtf8 = false, allUtf8 = true;
  for (const TextField& text : fields) {
    const std::string_view field = text.bytes;
    // Plain ASCII fields are skipped, as their lack of Cyrillic would otherwise clear allUtf8.
    if (std::none_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      continue;
    high = true;
    if (IsCyrillicUtf8(field, text.mayEndCut))
      cyrillicUtf8 = true;
    else
      allUtf8 = false;
  }
  if (!high) return TagEncoding::Ascii;
  if (allUtf8 && cyrillicUtf8) return TagEncoding::Utf8;
  TagEncoding best = TagEncoding::Cp1251;
  int bestScore = 0;
  bool first = true;
  for (const TagEncoding encoding : {TagEncoding::Cp1251, TagEncoding::Koi8r, TagEncoding::Cp866}) {
    int score = 0;
    for (const TextField& text : fields) score += RussianTextScore(text.bytes, encoding);
    // Scores can be negative, so the first is taken whatever it is: with −20 for Cp1251 and −5 for
    // Koi8r, a comparison with the initial 0 would keep Cp1251. The strict comparison leaves a tie
    // with the earlier encoding.
    if (first || score > bestScore) best = encoding, bestScore = score;
    first = false;
  }
  return best;
}

}  // namespace zorvint

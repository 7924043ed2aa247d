// A file name's bytes, decoded as the run decodes names, through the
// transliterator and TagFromFileName. Inputs whose length is a multiple of
// four are also taken as raw 32-bit characters, so that characters no
// decoding gives (past U+10FFFF, surrogates) reach the transliterator too.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "fuzz_check.h"
#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace {

using namespace zorvint;

// The 66 Russian letters and №: the only characters that change.
constexpr std::u32string_view kTableCharacters =
    U"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя№";

bool IsTableCharacter(char32_t character) { return kTableCharacters.find(character) != std::u32string_view::npos; }

bool IsLatinReplacement(const Text& replacement) {
  if (replacement.empty() || replacement.size() > 3) return false;
  for (char32_t character : replacement)
    if (!((character >= U'A' && character <= U'Z') || (character >= U'a' && character <= U'z') || character == U'\''))
      return false;
  return true;
}

// Walks the output along the input: a character outside the table comes
// through as it is; one in the table becomes one to three Latin characters,
// the same wherever it stands.
void CheckTransliteration(const Text& text) {
  const Text result = ЗОРВИНТ(text);
  FUZZ_CHECK(result.size() >= text.size());
  std::size_t at = 0;
  for (char32_t character : text) {
    if (!IsTableCharacter(character)) {
      FUZZ_CHECK(at < result.size() && result[at] == character);
      ++at;
      continue;
    }
    const Text replacement = ЗОРВИНТ(Text(1, character));
    FUZZ_CHECK(IsLatinReplacement(replacement));
    FUZZ_CHECK(result.compare(at, replacement.size(), replacement) == 0);
    at += replacement.size();
  }
  FUZZ_CHECK(at == result.size());
}

void CheckTagFromFileName(const Text& name) {
  const TagRecord tag = TagFromFileName(name);
  FUZZ_CHECK(tag.Marker == U"TAG");
  FUZZ_CHECK(tag.Title.size() == kTextWidth && tag.Artist.size() == kTextWidth);
  FUZZ_CHECK(tag.Album == Text(kTextWidth, U' ') && tag.Comment == Text(kTextWidth, U' '));
  FUZZ_CHECK(tag.Year == Text(kYearWidth, U' ') && tag.Genre == kNoGenre);
  FUZZ_CHECK(tag.Title.find_first_of(kTableCharacters) == Text::npos);
  FUZZ_CHECK(tag.Artist.find_first_of(kTableCharacters) == Text::npos);
  const Text stem = name.size() > 4 ? name.substr(0, name.size() - 4) : Text();
  if (stem.find(U'-') == Text::npos) FUZZ_CHECK(tag.Artist == Text(kTextWidth, U' '));

  // Written as bytes, a character without a Windows-1251 byte becomes "?".
  const TagRecord read = DecodeTag(EncodeTag(tag));
  for (std::size_t i = 0; i < kTextWidth; ++i) {
    FUZZ_CHECK(read.Title[i] == tag.Title[i] || (read.Title[i] == U'?' && EncodeCp1251(tag.Title[i]) == '?'));
    FUZZ_CHECK(read.Artist[i] == tag.Artist[i] || (read.Artist[i] == U'?' && EncodeCp1251(tag.Artist[i]) == '?'));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Text name = DecodeFileName(bytes);
  if (const auto utf8 = DecodeUtf8(bytes)) FUZZ_CHECK(EncodeUtf8(*utf8) == bytes);
  CheckTransliteration(name);
  CheckTagFromFileName(name);
  if (size % 4 == 0) {
    Text raw(size / 4, U'\0');
    std::memcpy(raw.data(), data, size);
    CheckTransliteration(raw);
    CheckTagFromFileName(raw);
  }
  return 0;
}

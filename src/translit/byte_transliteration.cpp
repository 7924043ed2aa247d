#include "translit/byte_transliteration.h"

#include <algorithm>
#include <string_view>

#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// One character where bytes[at] begins: its code (kNoCharacter for a byte
// that starts no valid UTF-8) and its length in bytes.
struct Unit {
  char32_t code;
  std::size_t length;
};

class Units {
 public:
  Units(const std::uint8_t* bytes, std::size_t size, TagEncoding encoding)
      : bytes_(bytes), size_(size), encoding_(encoding) {}

  Unit At(std::size_t at) const {
    if (encoding_ != TagEncoding::Utf8) return {DecodeByte(encoding_, bytes_[at]), 1};
    const Utf8Character character =
        DecodeUtf8At(std::string_view(reinterpret_cast<const char*>(bytes_), size_), at);
    if (character.length == 0) return {kNoCharacter, 1};
    return {character.code, character.length};
  }

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  TagEncoding encoding_;
};

TagEncoding ByteEncoding(TagEncoding encoding) {
  return encoding == TagEncoding::Koi8r || encoding == TagEncoding::Cp866 || encoding == TagEncoding::Utf8
             ? encoding
             : TagEncoding::Cp1251;
}

// Whether the replacement differs from the character's own bytes: «N» for
// a byte that already is N would be no change.
bool Changes(const Replacement& replacement, const std::uint8_t* bytes, std::size_t length) {
  if (!replacement.found) return false;
  if (replacement.latin.size() != length) return true;
  for (std::size_t k = 0; k < length; ++k)
    if (replacement.latin[k] != bytes[k]) return true;
  return false;
}

bool CapitalAt(const Units& units, std::size_t at, std::size_t size) {
  return at < size && IsCapitalLetter(units.At(at).code);
}

}  // namespace

std::size_t FirstChangingByte(const std::uint8_t* bytes, std::size_t size, TextRules rules) {
  const TagEncoding encoding = ByteEncoding(rules.encoding);
  const Units units(bytes, size, encoding);
  // Capitals beside a letter only change which Latin letters are capitals,
  // never whether it is replaced.
  for (std::size_t at = 0; at < size;) {
    if (bytes[at] < 0x80 && encoding != TagEncoding::Utf8) {
      ++at;
      continue;
    }
    const Unit unit = units.At(at);
    if (Changes(ReplacementIn(rules.scheme, unit.code, false), bytes + at, unit.length)) return at;
    at += unit.length;
  }
  return size;
}

std::size_t TransliterateBytes(const std::uint8_t* bytes, std::size_t size, TextRules rules, std::uint8_t* out) {
  const TagEncoding encoding = ByteEncoding(rules.encoding);
  const Units units(bytes, size, encoding);
  std::size_t written = 0;
  bool previousCapital = false;
  for (std::size_t at = 0; at < size;) {
    const Unit unit = units.At(at);
    const bool capitalBeside = previousCapital || CapitalAt(units, at + unit.length, size);
    const Replacement replacement = ReplacementIn(rules.scheme, unit.code, capitalBeside);
    if (replacement.found) {
      for (const char32_t latin : replacement.latin) out[written++] = static_cast<std::uint8_t>(latin);
    } else {
      std::copy_n(bytes + at, unit.length, out + written);
      written += unit.length;
    }
    previousCapital = IsCapitalLetter(unit.code);
    at += unit.length;
  }
  return written;
}

}  // namespace zorvint

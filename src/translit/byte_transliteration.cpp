#include "translit/byte_transliteration.h"

#include <algorithm>
#include <array>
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

// An 8-bit code page's bytes by a table, looked up once per byte value: every
// tag block of a run goes through here, and decoding each byte and looking
// its letter up cost four times the rest of a file's work.
// Sixteen bytes an entry (thirteen would do): an index is then a shift, not
// a multiplication by 13, on every byte of every field.
struct alignas(16) ByteEntry {
  std::array<std::uint8_t, kLongestByteReplacement> latin{};     // no capital beside
  std::array<std::uint8_t, kLongestByteReplacement> capitals{};  // a capital beside
  std::uint8_t size = 1;
  bool replaced = false;
  bool changes = false;
  bool capital = false;        // for the bytes beside it
  bool looksBeside = false;  // capitals differs from latin
};
using ByteTable = std::array<ByteEntry, 256>;

ByteTable BuildByteTable(TagEncoding encoding, Scheme scheme) {
  ByteTable table;
  for (std::size_t value = 0; value < table.size(); ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    const char32_t character = DecodeByte(encoding, byte);
    ByteEntry& entry = table[value];
    entry.capital = IsCapitalLetter(character);
    entry.latin[0] = entry.capitals[0] = byte;
    const Replacement alone = ReplacementIn(scheme, character, false);
    if (!alone.found) continue;
    const Replacement beside = ReplacementIn(scheme, character, true);
    entry.replaced = true;
    entry.size = static_cast<std::uint8_t>(alone.latin.size());
    for (std::size_t k = 0; k < alone.latin.size(); ++k) {
      entry.latin[k] = static_cast<std::uint8_t>(alone.latin[k]);
      entry.capitals[k] = static_cast<std::uint8_t>(beside.latin[k]);
    }
    entry.changes = Changes(alone, &byte, 1);
    entry.looksBeside = entry.capitals != entry.latin;
  }
  return table;
}

// The tables are made on first use and never change after.
const ByteTable& TableFor(TagEncoding encoding, Scheme scheme) {
  static const std::array<ByteTable, 6> tables = [] {
    std::array<ByteTable, 6> all;
    std::size_t i = 0;
    for (const TagEncoding code : {TagEncoding::Cp1251, TagEncoding::Koi8r, TagEncoding::Cp866})
      for (const Scheme table : {Scheme::Zorvint, Scheme::Icao}) all[i++] = BuildByteTable(code, table);
    return all;
  }();
  const std::size_t code = encoding == TagEncoding::Koi8r ? 1 : encoding == TagEncoding::Cp866 ? 2 : 0;
  return tables[code * 2 + (scheme == Scheme::Icao ? 1 : 0)];
}

std::size_t TransliterateEightBit(const std::uint8_t* bytes, std::size_t size, const ByteTable& table,
                                  std::uint8_t* out) {
  std::size_t written = 0;
  bool previousCapital = false;
  for (std::size_t at = 0; at < size; ++at) {
    const ByteEntry& entry = table[bytes[at]];
    if (!entry.replaced) {
      out[written++] = bytes[at];
    } else {
      const bool capitalBeside =
          entry.looksBeside && (previousCapital || (at + 1 < size && table[bytes[at + 1]].capital));
      // Copied at full length, which out has room for; only size counts.
      std::copy_n((capitalBeside ? entry.capitals : entry.latin).begin(), kLongestByteReplacement, out + written);
      written += entry.size;
    }
    previousCapital = entry.capital;
  }
  return written;
}

}  // namespace

std::size_t FirstChangingByte(const std::uint8_t* bytes, std::size_t size, TextRules rules) {
  const TagEncoding encoding = ByteEncoding(rules.encoding);
  if (encoding != TagEncoding::Utf8) {
    const ByteTable& table = TableFor(encoding, rules.scheme);
    return static_cast<std::size_t>(
        std::find_if(bytes, bytes + size, [&](std::uint8_t byte) { return table[byte].changes; }) - bytes);
  }
  const Units units(bytes, size, encoding);
  // Capitals beside a letter only change which Latin letters are capitals,
  // never whether it is replaced; no ASCII character is replaced.
  for (std::size_t at = 0; at < size;) {
    if (bytes[at] < 0x80) {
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
  if (encoding != TagEncoding::Utf8) return TransliterateEightBit(bytes, size, TableFor(encoding, rules.scheme), out);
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

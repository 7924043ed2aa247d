/*
 * Romanizes the content of one ID3v2 text or comment frame. RecodeTextFrame finds the description
 * and the strings by the frame's kind, then takes one of two paths: encoding 0 is rewritten on its
 * bytes in one buffer, while UTF-16 and UTF-8 strings are decoded into FrameString, transliterated
 * and encoded again. Each Unreadable exit comes before anything is put in out or values, so both
 * are then empty. Whether the frame changed is decided by comparing the finished bytes with the
 * input.
 */
#include "tag/id3v2_text_frame.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "translit/byte_transliteration.h"
#include "translit/encoding_guess.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint::id3v2 {
namespace {

// The text encodings a frame names in its first byte.
enum Encoding : std::uint8_t { kLatin1 = 0, kUtf16 = 1, kUtf16Be = 2, kUtf8 = 3 };
constexpr std::size_t kLanguageWidth = 3;
// The largest std::size_t, which can't be an index into the data.
constexpr std::size_t kNoTerminator = static_cast<std::size_t>(-1);

std::size_t TerminatorWidth(std::uint8_t encoding) { return encoding == kUtf16 || encoding == kUtf16Be ? 2 : 1; }

// A UTF-16 terminator is a whole code unit of 0, counted from the string's start.
std::size_t FindTerminator(std::span<const std::uint8_t> data, std::size_t from, std::size_t width) {
  // The index returned counts from the start of data, not from the place the search began. A
  // search from data.size() finds nothing.
  if (width == 1) {
    const auto zero = std::find(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(), std::uint8_t{0});
    return zero == data.end() ? kNoTerminator : static_cast<std::size_t>(zero - data.begin());
  }
  // Moves by whole code units, so zeros from two neighbouring units don't count: in the
  // little-endian bytes 41 00 00 04 ("A", then U+0400) the zeros at 1 and 2 are passed over.
  for (std::size_t at = from; at + 1 < data.size(); at += 2)
    if (data[at] == 0 && data[at + 1] == 0) return at;
  return kNoTerminator;
}

// One string of the frame, decoded, and how to write it back in its own
// encoding: UTF-16 with or without its byte order mark.
struct FrameString {
  Text text;
  bool bigEndian = false;
  bool byteOrderMark = false;
};

bool DecodeUtf16(std::span<const std::uint8_t> bytes, bool allowMark, FrameString& string) {
  // An odd byte can't form a code unit; past this check bytes[at + 1] exists for each even at.
  if (bytes.size() % 2 != 0) return false;
  std::size_t at = 0;
  string.byteOrderMark = false;
  // A mark sets the byte order and is skipped; without one, bigEndian stays as the caller set it.
  if (allowMark && bytes.size() >= 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) string.byteOrderMark = true, string.bigEndian = false;
    if (bytes[0] == 0xFE && bytes[1] == 0xFF) string.byteOrderMark = true, string.bigEndian = true;
    if (string.byteOrderMark) at = 2;
  }
  std::u16string units;
  for (; at < bytes.size(); at += 2)
    units.push_back(static_cast<char16_t>(string.bigEndian ? (bytes[at] << 8) | bytes[at + 1]
                                                           : (bytes[at + 1] << 8) | bytes[at]));
  // A surrogate without its partner is no text here, as it may be in a name.
  string.text.clear();
  bool whole = true;
  ForEachUtf16Character(std::u16string_view(units), [&](char32_t code) {
    whole = whole && !IsHighSurrogate(code) && !IsLowSurrogate(code);
    string.text.push_back(code);
  });
  return whole;
}

void PutUnit(std::uint32_t unit, bool bigEndian, std::vector<std::uint8_t>& out) {
  const auto high = static_cast<std::uint8_t>(unit >> 8), low = static_cast<std::uint8_t>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

void EncodeUtf16(const FrameString& string, std::vector<std::uint8_t>& out) {
  // The mark is left out of text when decoding, so it has to be put back here, in the same byte
  // order.
  if (string.byteOrderMark) PutUnit(0xFEFF, string.bigEndian, out);
  std::u16string units;
  AppendUtf16(string.text, units);
  for (const char16_t unit : units) PutUnit(unit, string.bigEndian, out);
}

// A UTF-16 string without a mark of its own takes the order of the one
// before it.
bool DecodeString(std::uint8_t encoding, std::span<const std::uint8_t> bytes, FrameString& string) {
  if (encoding == kUtf8) {
    auto text = DecodeUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!text) return false;
    string.text = std::move(*text);
    return true;
  }
  // Encoding 2 fixes the order and takes no mark, so leading FE FF bytes would be decoded as the
  // character U+FEFF.
  if (encoding == kUtf16Be) string.bigEndian = true;
  return DecodeUtf16(bytes, encoding == kUtf16, string);
}

void EncodeString(std::uint8_t encoding, const FrameString& string, std::vector<std::uint8_t>& out) {
  if (encoding == kUtf8) {
    const std::string bytes = EncodeUtf8(string.text);
    out.insert(out.end(), bytes.begin(), bytes.end());
  } else {
    EncodeUtf16(string, out);
  }
}

// True for an empty text too, so a frame with nothing but empty strings also goes to encoding 0.
bool IsAscii(const Text& text) {
  return std::all_of(text.begin(), text.end(), [](char32_t code) { return code < 0x80; });
}

void PutTerminator(std::uint8_t encoding, std::vector<std::uint8_t>& out) {
  out.insert(out.end(), TerminatorWidth(encoding), 0);
}

// The strings of [from, end), split at every terminator.
bool DecodeStrings(std::uint8_t encoding, std::span<const std::uint8_t> data, std::size_t from,
                   FrameString previous, std::vector<FrameString>& strings) {
  const std::size_t width = TerminatorWidth(encoding);
  for (;;) {
    std::size_t end = FindTerminator(data, from, width);
    const bool last = end == kNoTerminator;
    // With no terminator left, the rest of the data is the last string, even when it is empty. "A"
    // with a terminator after it gives "A" and "", and writing both back restores that closing
    // terminator.
    if (last) end = data.size();
    FrameString string;
    string.bigEndian = previous.bigEndian;
    if (!DecodeString(encoding, data.subspan(from, end - from), string)) return false;
    strings.push_back(string);
    // Hands the byte order on, whether it came from a mark or was itself inherited.
    previous = string;
    if (last) return true;
    from = end + width;
  }
}

// Drops the one empty string that a closing terminator leaves, from the values only and not from
// the bytes written. A sole empty value stays, and "A" followed by two terminators still gives "A"
// and "".
void KeepValues(std::vector<Text>& values) {
  if (values.size() > 1 && values.back().empty()) values.pop_back();
}

}  // namespace

FrameKind KindOfFrame(std::string_view id) {
  // The user text ids also begin with "T", so they must be tested before the general rule, or
  // their description would be romanized as a string.
  if (id == "TXXX" || id == "TXX") return FrameKind::UserText;
  if (id == "COMM" || id == "COM") return FrameKind::Comment;
  if (!id.empty() && id[0] == 'T') return FrameKind::Text;
  return FrameKind::Other;
}

FrameRecoding RecodeTextFrame(FrameKind kind, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out,
                              std::vector<Text>& values, TextRules rules) {
  out.clear();
  values.clear();
  if (data.empty()) return FrameRecoding::Unchanged;
  const std::uint8_t encoding = data[0];
  if (encoding > kUtf8) return FrameRecoding::Unreadable;
  const std::size_t width = TerminatorWidth(encoding);
  const std::size_t descriptionStart = kind == FrameKind::Comment ? 1 + kLanguageWidth : 1;
  // Keeps the terminator search below from starting past the end of the data.
  if (data.size() < descriptionStart) return FrameRecoding::Unreadable;
  std::size_t descriptionEnd = descriptionStart;
  std::size_t valueStart = descriptionStart;
  const bool described = kind == FrameKind::UserText || kind == FrameKind::Comment;
  if (described) {
    descriptionEnd = FindTerminator(data, descriptionStart, width);
    // Without its terminator there is no telling where the description ends and the strings begin.
    if (descriptionEnd == kNoTerminator) return FrameRecoding::Unreadable;
    // In an encoding 0 comment with the description "ab", the language is at 1 to 3, the
    // description at 4 and 5, its terminator at 6 and the strings start at 7.
    valueStart = descriptionEnd + width;
  }

  if (encoding == kLatin1) {
    // As the ID3v1 fields: letters by the table, every other byte as it is,
    // but with no width to cut to.
    const std::string_view strings(reinterpret_cast<const char*>(data.data()) + valueStart, data.size() - valueStart);
    TagEncoding reading = rules.encoding;
    if (reading == TagEncoding::Auto) {
      std::vector<TextField> fields;
      // Running to start == size gives one field for empty data and an empty last one after a
      // closing zero. The description takes no part in the guess.
      for (std::size_t start = 0; start <= strings.size();) {
        const std::size_t end = std::min(strings.find('\0', start), strings.size());
        fields.push_back({strings.substr(start, end - start)});
        start = end + 1;
      }
      reading = GuessEncoding(fields);
    }
    // The encoding byte, language and description are copied as they are, terminator included.
    out.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(valueStart));
    // Makes room for the case where each byte grows to the longest replacement; the buffer is
    // trimmed once the written length is known.
    out.resize(valueStart + strings.size() * kLongestByteReplacement);
    const std::size_t written =
        TransliterateBytes(data.data() + valueStart, strings.size(), {rules.scheme, reading}, out.data() + valueStart);
    out.resize(valueStart + written);
    const std::string_view romanized(reinterpret_cast<const char*>(out.data()) + valueStart, written);
    for (std::size_t start = 0; start <= romanized.size();) {
      const std::size_t end = std::min(romanized.find('\0', start), romanized.size());
      values.push_back(DecodeTagText(reading, romanized.substr(start, end - start)));
      start = end + 1;
    }
    KeepValues(values);
    return std::equal(out.begin(), out.end(), data.begin(), data.end()) ? FrameRecoding::Unchanged
                                                                         : FrameRecoding::Changed;
  }

  FrameString description;
  if (described && !DecodeString(encoding, data.subspan(descriptionStart, descriptionEnd - descriptionStart),
                                 description))
    return FrameRecoding::Unreadable;
  std::vector<FrameString> strings;
  if (!DecodeStrings(encoding, data, valueStart, description, strings)) return FrameRecoding::Unreadable;
  // The description isn't romanized but counts here: one non-ASCII letter in it keeps the whole
  // frame in its own encoding, since one encoding byte covers both.
  bool ascii = IsAscii(description.text);
  for (FrameString& string : strings) {
    Text romanized;
    AppendTransliteration(string.text, romanized, rules.scheme);
    string.text = std::move(romanized);
    ascii = ascii && IsAscii(string.text);
    values.push_back(string.text);
  }
  KeepValues(values);

  // A device that reads only ISO-8859-1 shows ASCII in encoding 0.
  const std::uint8_t written = ascii ? std::uint8_t{kLatin1} : encoding;
  out.push_back(written);
  // Copies the language of a comment; for the other kinds the range is empty.
  out.insert(out.end(), data.begin() + 1, data.begin() + static_cast<std::ptrdiff_t>(descriptionStart));
  // In encoding 0 each code is below 0x80, so the cast to a byte loses nothing, and byte order
  // marks are dropped.
  const auto put = [&](const FrameString& string) {
    if (written == kLatin1)
      for (const char32_t code : string.text) out.push_back(static_cast<std::uint8_t>(code));
    else
      EncodeString(written, string, out);
  };
  if (described) {
    put(description);
    PutTerminator(written, out);
  }
  for (std::size_t i = 0; i < strings.size(); ++i) {
    if (i > 0) PutTerminator(written, out);
    put(strings[i]);
  }
  // A UTF-16 or UTF-8 frame that was already ASCII counts as Changed, because its encoding byte is
  // now 0.
  return std::equal(out.begin(), out.end(), data.begin(), data.end()) ? FrameRecoding::Unchanged
                                                                       : FrameRecoding::Changed;
}

}  // namespace zorvint::id3v2

/*
 * Checks the two transliteration tables and the text encodings beneath them, mostly through rows
 * of input and expected output. Text is held as char32_t characters, and many results are turned
 * into UTF-8 before they are compared. Where two routes must agree, such as bytes against
 * characters or a reused string against a new one, one is checked against the other. Outside
 * Windows the C library's iconv serves as an independent judge of the code pages and of Cyrillic
 * in UTF-8.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <vector>

#include "translit/byte_transliteration.h"
#include "translit/encoding.h"
#include "translit/encoding_guess.h"
#include "translit/transliterate.h"

namespace zorvint {
namespace {

// Byte strings let a failed comparison print readable letters instead of a list of code points.
std::string Utf8(const Text& text) { return EncodeUtf8(text); }

TEST(Transliterate, EveryRussianLetterAndTheNumeroSign) {
  struct Case {
    char32_t letter;
    std::u32string_view latin;
  };
  constexpr Case kCases[] = {
      {U'А', U"A"}, {U'Б', U"B"}, {U'В', U"V"}, {U'Г', U"G"},   {U'Д', U"D"},  {U'Е', U"E"},  {U'Ё', U"E"},
      {U'Ж', U"G"}, {U'З', U"Z"}, {U'И', U"I"}, {U'Й', U"'"},   {U'К', U"K"},  {U'Л', U"L"},  {U'М', U"M"},
      {U'Н', U"N"}, {U'О', U"O"}, {U'П', U"P"}, {U'Р', U"R"},   {U'С', U"S"},  {U'Т', U"T"},  {U'У', U"Y"},
      {U'Ф', U"F"}, {U'Х', U"X"}, {U'Ц', U"S"}, {U'Ч', U"Ch"},  {U'Ш', U"Sh"}, {U'Щ', U"Sh'"}, {U'Ъ', U"'"},
      {U'Ы', U"I"}, {U'Ь', U"'"}, {U'Э', U"E"}, {U'Ю', U"U"},   {U'Я', U"Ya"},
      {U'а', U"a"}, {U'б', U"b"}, {U'в', U"v"}, {U'г', U"g"},   {U'д', U"d"},  {U'е', U"e"},  {U'ё', U"e"},
      {U'ж', U"g"}, {U'з', U"z"}, {U'и', U"i"}, {U'й', U"'"},   {U'к', U"k"},  {U'л', U"l"},  {U'м', U"m"},
      {U'н', U"n"}, {U'о', U"o"}, {U'п', U"p"}, {U'р', U"r"},   {U'с', U"s"},  {U'т', U"t"},  {U'у', U"u"},
      {U'ф', U"f"}, {U'х', U"x"}, {U'ц', U"s"}, {U'ч', U"ch"},  {U'ш', U"sh"}, {U'щ', U"sh'"}, {U'ъ', U"'"},
      {U'ы', U"i"}, {U'ь', U"'"}, {U'э', U"e"}, {U'ю', U"u"},   {U'я', U"ya"}, {U'№', U"N"},
  };
  // 33 capitals, 33 small letters and the numero sign; a row lost in editing stops the build.
  static_assert(std::size(kCases) == 67);
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(Text(1, c.letter)));
    EXPECT_EQ(Utf8(ЗОРВИНТ(Text(1, c.letter))), Utf8(Text(c.latin)));
  }
}

TEST(Transliterate, Texts) {
  struct Case {
    const char* name;
    std::u32string_view input, expected;
  };
  // The control character row states its length of 5, because a view made from the bare literal
  // would end at the embedded zero.
  constexpr Case kCases[] = {
      {"empty", U"", U""},
      {"punctuation and digits pass", U"Ветер - Песня 2.mp3", U"Veter - Pesnya 2.mp3"},
      {"Щ grows by two", U"Щука", U"Sh'uka"},
      {"Ч and Й", U"ЧАЙ", U"ChA'"},
      {"numero", U"№5", U"N5"},
      {"Ё and Ж", U"Ёжик", U"Egik"},
      {"hard sign and ё", U"Объём", U"Ob'em"},
      {"upper У is Y", U"Уха", U"Yxa"},
      {"lower у is u", U"уха", U"uxa"},
      {"Ц and ы", U"Цветы", U"Sveti"},
      {"other Cyrillic letters pass", U"Їжак ЄІҐЎ", U"Їgak ЄІҐЎ"},
      {"control characters pass", std::u32string_view(U"а\0\x01\t\x7f", 5), std::u32string_view(U"a\0\x01\t\x7f", 5)},
      {"no normalisation of a combining breve", U"И\u0306", U"I\u0306"},
      {"Latin text is unchanged", U"Hello, World! 'x'", U"Hello, World! 'x'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Text input(c.input);
    // Compared again after the call, to show that the input itself is left as it was.
    const Text kept = input;
    EXPECT_EQ(Utf8(ЗОРВИНТ(input)), Utf8(Text(c.expected)));
    EXPECT_EQ(input, kept);
  }
}

// The passports' table: every letter small, as a capital alone or beside a
// small letter, and as a capital beside a capital.
TEST(Transliterate, ThePassportsTable) {
  struct Case {
    char32_t letter;
    std::u32string_view latin;
  };
  constexpr Case kSmall[] = {
      {U'а', U"a"},  {U'б', U"b"},  {U'в', U"v"},  {U'г', U"g"},  {U'д', U"d"},  {U'е', U"e"},    {U'ё', U"e"},
      {U'ж', U"zh"}, {U'з', U"z"},  {U'и', U"i"},  {U'й', U"i"},  {U'к', U"k"},  {U'л', U"l"},    {U'м', U"m"},
      {U'н', U"n"},  {U'о', U"o"},  {U'п', U"p"},  {U'р', U"r"},  {U'с', U"s"},  {U'т', U"t"},    {U'у', U"u"},
      {U'ф', U"f"},  {U'х', U"kh"}, {U'ц', U"ts"}, {U'ч', U"ch"}, {U'ш', U"sh"}, {U'щ', U"shch"}, {U'ъ', U"ie"},
      {U'ы', U"y"},  {U'ь', U""},   {U'э', U"e"},  {U'ю', U"iu"}, {U'я', U"ia"},
  };
  static_assert(std::size(kSmall) == 33);
  for (const auto& c : kSmall) {
    // The capitals А to Я lie 0x20 below the small letters, as U+0410 below U+0430. Ё does not
    // follow this: U+0401 against U+0451.
    const char32_t capital = c.letter == U'ё' ? U'Ё' : c.letter - 0x20;
    SCOPED_TRACE(Utf8(Text{c.letter, capital}));
    // Two spellings are expected of a capital: Щ gives "Shch" alone or before a small letter, and
    // "SHCH" beside another capital. The soft sign gives nothing, so its empty text has no first
    // letter to raise.
    Text first(c.latin), capitals(c.latin);
    for (auto& latin : capitals) latin = latin - U'a' + U'A';
    if (!first.empty()) first[0] = capitals[0];
    EXPECT_EQ(Utf8(Transliterated(Text(1, c.letter), Scheme::Icao)), Utf8(Text(c.latin)));
    EXPECT_EQ(Utf8(Transliterated(Text{capital}, Scheme::Icao)), Utf8(first));
    // The neighbour decides: "Ща" must give "Shcha", while "АЩ" must give "ASHCH".
    EXPECT_EQ(Utf8(Transliterated(Text{capital, U'а'}, Scheme::Icao)), Utf8(first + U"a"));
    EXPECT_EQ(Utf8(Transliterated(Text{U'А', capital}, Scheme::Icao)), Utf8(U"A" + capitals));
  }
}

// The rows set the tables side by side. Zorvint maps each letter by itself, so ЮЛЯ ends in "Ya"
// even among capitals, while Icao looks at the letters around a capital and writes "IULIA".
TEST(Transliterate, BothTablesOnTexts) {
  struct Case {
    const char* name;
    std::u32string_view input, zorvint, icao;
  };
  constexpr Case kCases[] = {
      {"a capital at the start of a word", U"Жара", U"Gara", U"Zhara"},
      {"capitals beside capitals", U"ЖАРА", U"GARA", U"ZHARA"},
      {"every letter of a word in capitals", U"ЮЛЯ", U"ULYa", U"IULIA"},
      {"a name", U"Юля", U"Ulya", U"Iulia"},
      {"the window's own examples", U"Рубеж Солнце", U"Rubeg Solnse", U"Rubezh Solntse"},
      {"a Latin capital counts as a neighbour", U"DJ Щука", U"DJ Sh'uka", U"DJ Shchuka"},
      {"beside the soft sign", U"Мать ЬЯ", U"Mat' 'Ya", U"Mat IA"},
      {"numero", U"№ 5", U"N 5", U"N 5"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(Transliterated(Text(c.input), Scheme::Zorvint)), Utf8(Text(c.zorvint)));
    EXPECT_EQ(Utf8(Transliterated(Text(c.input), Scheme::Icao)), Utf8(Text(c.icao)));
  }
}

// The byte form on text in every encoding gives what the character form
// gives, encoded again.
TEST(Transliterate, OnBytesInEveryEncodingAsOnCharacters) {
  const Text texts[] = {U"Жара ЮЛЯ Юля", U"Щука — «Объём» № 5", U"Hello Ёжик", U"Мать ЬЯ"};
  for (const Scheme scheme : {Scheme::Zorvint, Scheme::Icao}) {
    for (const TagEncoding encoding : {TagEncoding::Cp1251, TagEncoding::Koi8r, TagEncoding::Cp866,
                                       TagEncoding::Utf8}) {
      for (const Text& text : texts) {
        SCOPED_TRACE(std::string(SchemeName(scheme)) + " " + std::string(EncodingName(encoding)) + " " + Utf8(text));
        std::string bytes;
        if (encoding == TagEncoding::Utf8)
          bytes = Utf8(text);
        else
          for (const char32_t c : text) bytes.push_back(static_cast<char>(EncodeByte(encoding, c)));
        // Room for the worst case, in which each byte grows to the longest replacement; the count
        // returned then cuts the vector to what was written.
        std::vector<std::uint8_t> out(bytes.size() * kLongestByteReplacement);
        const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.data());
        out.resize(TransliterateBytes(in, bytes.size(), {scheme, encoding}, out.data()));
        // The expected text starts from what the bytes read as, not from the original: CP866 has
        // no "—", for example, so encoding may already have changed a character.
        const Text decoded = DecodeTagText(encoding, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                                                                      bytes.size()));
        EXPECT_EQ(Utf8(DecodeTagText(encoding, std::string(out.begin(), out.end()))),
                  Utf8(Transliterated(decoded, scheme)));
        // FirstChangingByte returns the size when there is nothing to change, which must be so
        // exactly when the character form leaves the text equal.
        EXPECT_EQ(FirstChangingByte(in, bytes.size(), {scheme, encoding}) == bytes.size(),
                  Transliterated(decoded, scheme) == decoded);
      }
    }
  }
}

#ifndef _WIN32
// What the C library's iconv makes of bytes, as UTF-32; nothing where it
// refuses them.
std::optional<std::u32string> IconvDecode(const char* encoding, std::string bytes) {
  // Naming the byte order keeps iconv from putting a byte order mark before the text, which would
  // count as an extra character.
  const iconv_t converter = ::iconv_open("UTF-32LE", encoding);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // One input byte makes at most one character of four bytes; the extra four keep the buffer from
  // being empty.
  std::vector<char> out(bytes.size() * 4 + 4);
  char* in = bytes.data();
  std::size_t inLeft = bytes.size();
  char* put = out.data();
  std::size_t outLeft = out.size();
  // The result is only looked at after the converter is closed, so a refusal does not leak it.
  const std::size_t result = ::iconv(converter, &in, &inLeft, &put, &outLeft);
  ::iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  std::u32string text;
  for (const char* at = out.data(); at < put; at += 4) {
    char32_t code = 0;
    // The highest byte goes in first, as the output is little-endian. Without the unsigned cast, a
    // byte from 0x80 up would be sign-extended and spoil the bits above it.
    for (int k = 3; k >= 0; --k) code = (code << 8) | static_cast<unsigned char>(at[k]);
    text.push_back(code);
  }
  return text;
}
#endif

// Every byte of each 8-bit code page reads as iconv reads it (on Linux),
// and is written back as itself.
TEST(EightBitEncodings, EveryByteAsTheSystemReadsItAndBack) {
  struct Case {
    TagEncoding encoding;
    const char* iconvName;
  };
  const Case kCases[] = {{TagEncoding::Cp1251, "CP1251"}, {TagEncoding::Koi8r, "KOI8-R"}, {TagEncoding::Cp866, "CP866"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.iconvName);
    // The counter is an int because an unsigned char would wrap to 0 after 255 and never end the
    // loop.
    for (int value = 0; value < 256; ++value) {
      const auto byte = static_cast<unsigned char>(value);
      SCOPED_TRACE(value);
      const char32_t character = DecodeByte(c.encoding, byte);
      EXPECT_EQ(EncodeByte(c.encoding, character), byte);
#ifndef _WIN32
      // The one byte Windows-1251 leaves unassigned is kept as U+0098.
      if (c.encoding == TagEncoding::Cp1251 && byte == 0x98) {
        EXPECT_EQ(character, U'\u0098');
        continue;
      }
      const auto system = IconvDecode(c.iconvName, std::string(1, static_cast<char>(byte)));
      ASSERT_TRUE(system.has_value()) << "iconv refused it";
      EXPECT_EQ(std::u32string(1, character), *system);
#endif
    }
  }
}

// UTF-8 tag text: each Cyrillic character as iconv writes it reads back as
// itself, and bytes that are no UTF-8 read as U+FFFD each.
TEST(Utf8TagText, CyrillicAsTheSystemWritesItAndBrokenBytes) {
  for (char32_t code = 0x0400; code <= 0x04FF; ++code) {
    const std::string bytes = Utf8(Text(1, code));
#ifndef _WIN32
    const auto system = IconvDecode("UTF-8", bytes);
    ASSERT_TRUE(system.has_value());
    EXPECT_EQ(*system, std::u32string(1, code));
#endif
    EXPECT_EQ(DecodeTagText(TagEncoding::Utf8, bytes), Text(1, code));
  }
  // 0xD0 opens a two-byte character that never comes, so it reads as one U+FFFD.
  EXPECT_EQ(DecodeTagText(TagEncoding::Utf8, "a\xD0"), U"a\uFFFD");
  // 0xC0 can begin no valid character, so 0xAF is not taken as its second byte and each gets its
  // own mark. The literal is split because "\xAFb" would be read as one longer escape.
  EXPECT_EQ(DecodeTagText(TagEncoding::Utf8, "\xC0\xAF" "b"), U"\uFFFD\uFFFDb");
}

TEST(Cp1251, EveryByteRoundTrips) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all.push_back(static_cast<char>(byte));
  const Text text = DecodeCp1251(all);
  // One character for each byte; the index 0x98 below relies on this size.
  ASSERT_EQ(text.size(), 256u);
  EXPECT_EQ(EncodeCp1251(text), all);
  EXPECT_EQ(text[0x98], U'\u0098');
}

// Fixed points that need no iconv, so they hold the table on Windows too. Ё and ё stand apart from
// the run of letters from 0xC0 to 0xFF.
TEST(Cp1251, KnownLetters) {
  EXPECT_EQ(DecodeCp1251(0xC0), U'А');
  EXPECT_EQ(DecodeCp1251(0xFF), U'я');
  EXPECT_EQ(DecodeCp1251(0xA8), U'Ё');
  EXPECT_EQ(DecodeCp1251(0xB8), U'ё');
  EXPECT_EQ(DecodeCp1251(0xB9), U'№');
  EXPECT_EQ(DecodeCp1251(0x88), U'€');
}

TEST(Cp1251, CharactersWithoutAByteBecomeQuestionMarks) {
  // One mark for each character, not for each byte: the emoji takes four bytes in UTF-8 but is one
  // element of Text.
  EXPECT_EQ(EncodeCp1251(Text(U"Åé中😀")), "????");
  EXPECT_EQ(EncodeCp1251(Text(U"Ї№")), "\xAF\xB9");
}

TEST(FileNames, Utf8FirstThenWindows1251) {
  EXPECT_EQ(DecodeFileName("\xD0\x92\xD0\xB5\xD1\x82\xD0\xB5\xD1\x80.mp3"), U"Ветер.mp3");
  // 0xC2 would need a continuation byte after it, and 0xE5 is none, so the name is read as
  // Windows-1251.
  EXPECT_EQ(DecodeFileName("\xC2\xE5\xF2\xE5\xF0.mp3"), U"Ветер.mp3");
  // Invalid UTF-8 of every kind falls back: a lone continuation byte, an
  // overlong form, a surrogate, and a sequence cut short.
  EXPECT_EQ(DecodeFileName("\x80"), U"Ђ");
  EXPECT_EQ(DecodeFileName("\xC0\xAF"), U"АЇ");
  EXPECT_EQ(DecodeFileName("\xED\xA0\x80"), U"н\u00A0Ђ");
  // One bad byte sends the whole name to Windows-1251, where 0xD0 is the Cyrillic Р. Tag text with
  // the same bytes gives U+FFFD instead.
  EXPECT_EQ(DecodeFileName("a\xD0"), U"aР");
}

// The forms that write into a string the caller keeps, for names one after
// another, give what the others give, whatever the string held before:
// longer, shorter, or another encoding's.
TEST(FileNames, DecodedAndEncodedIntoKeptRoomAsIntoNewStrings) {
  // The order makes the kept string shrink, empty and grow again. The last name turns invalid only
  // at its fifth byte, after a whole character could already have been read.
  const std::string_view names[] = {
      "\xD0\x92\xD0\xB5\xD1\x82\xD0\xB5\xD1\x80 \xE2\x84\x96 1.mp3", "a\xD0", "\xC2\xE5\xF2\xE5\xF0.mp3", "", "x",
      "\xF0\x9F\x98\x80\xC0"};
  Text kept;
  std::string keptBytes;
  for (std::string_view name : names) {
    DecodeFileName(name, kept);
    EXPECT_EQ(kept, DecodeFileName(name)) << name;
    EncodeUtf8(kept, keptBytes);
    EXPECT_EQ(keptBytes, EncodeUtf8(kept)) << name;
  }
}

// Text to UTF-16: a pair past U+FFFF, a lone surrogate kept as its unit, and
// no code point past U+10FFFF.
TEST(Utf16, EncodesEachCharacter) {
  // The lone surrogates stand low before high, because the other way round their units would form
  // a valid pair.
  const struct {
    Text text;
    std::u16string units;
  } cases[] = {
      {U"", u""},
      {U"Ветер - A\u2116", u"Ветер - A\u2116"},
      {U"a\U0001F600b\U0010FFFF", u"a\U0001F600b\U0010FFFF"},
      {Text{U'a', char32_t{0xDC00}, char32_t{0xD800}}, std::u16string{u'a', 0xDC00, 0xD800}},
      {Text{char32_t{0x110000}, U'b'}, u"\uFFFDb"},
  };
  for (const auto& c : cases) {
    // The leading "x" shows that AppendUtf16 adds to the string and does not replace what it
    // holds.
    std::u16string units = u"x";
    AppendUtf16(c.text, units);
    EXPECT_EQ(units, u"x" + c.units);
    EXPECT_EQ(Utf16Length(c.text), c.units.size());
  }
}

// Windows does not check its names, so any run of units, surrogates without
// partners included, must come back from the text unchanged.
TEST(Utf16, AnyUnitsComeBackUnchanged) {
  const std::u16string sequences[] = {
      u"Ветер.mp3",
      u"\U0001F600",
      std::u16string{0xD83D},                       // a high surrogate at the end
      std::u16string{0xDE00, u'a'},                 // a low one first
      std::u16string{0xD83D, 0xD83D, 0xDE00},       // two highs, one pair
      std::u16string{0xDE00, 0xD83D, u'b', 0xD83D}, // backwards
  };
  for (const std::u16string& units : sequences) {
    Text text;
    // Each step advances by the length just read, one unit or two. The units D83D D83D DE00
    // therefore give two characters: the lone D83D, then U+1F600.
    for (std::size_t at = 0; at < units.size();) {
      const Utf16Character character = DecodeUtf16At(std::u16string_view(units), at);
      text.push_back(character.code);
      at += character.length;
    }
    std::u16string again;
    AppendUtf16(text, again);
    EXPECT_EQ(again, units);
  }
  // The pair is D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  EXPECT_EQ(DecodeUtf16At(std::u16string_view(u"\U0001F600"), 0).code, U'\U0001F600');
  EXPECT_EQ(DecodeUtf16At(std::u16string_view(u"\U0001F600"), 0).length, 2u);
}

TEST(Utf8, RoundTripsEveryPlane) {
  // Characters of one, two, three and four bytes, so each length of UTF-8 sequence is written and
  // read.
  const Text text = U"A\u00e9\u0416\u2116\U0001F600";
  const std::string bytes = EncodeUtf8(text);
  EXPECT_EQ(bytes, "A\xC3\xA9\xD0\x96\xE2\x84\x96\xF0\x9F\x98\x80");
  EXPECT_EQ(DecodeUtf8(bytes), text);
}

// The value returned is the number of bytes used up. A character cut off at the end is left out of
// it, so D0 9F D0 gives П and 2, and the last byte can be passed again with those that follow. A
// lead byte followed by something else is not waited for: D0 D0 96 gives U+FFFD, then Ж, and uses
// all 3.
TEST(Utf16, FromUtf8) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string units;
    std::size_t taken;
  };
  const Case cases[] = {
      {"letters of every plane", "A\xD0\x96\xE2\x84\x96\xF0\x9F\x98\x80", u"A\u0416\u2116\U0001F600", 10},
      {"a byte that starts nothing", "a\xFF" "b\x80", u"a\uFFFDb\uFFFD", 4},
      {"a surrogate's bytes", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},
      {"a character cut at the end waits", "\xD0\x9F\xD0", u"\u041F", 2},
      {"four bytes cut after three", "x\xF0\x9F\x98", u"x", 1},
      {"a cut lead followed by a new one", "\xD0\xD0\x96", u"\uFFFD\u0416", 3},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::u16string units = u">";
    EXPECT_EQ(AppendUtf16(row.utf8, units), row.taken);
    EXPECT_EQ(units, u">" + row.units);
  }
}

}  // namespace
}  // namespace zorvint

/*
 * Tests the library's ID3v1 block code: the layout of the fields, positions in a file, recoding,
 * encoding detection and tags made from file names. Small helpers build 128-byte blocks from
 * Windows-1251 strings. The recoding is checked twice over, as the same block goes through
 * RecodeTag on decoded characters and through RecodeTagBlock on raw bytes, and the results must be
 * equal. Tables of cases pin down the expected text, and generated blocks widen the comparison to
 * other encodings and to the second table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tag/tag_block.h"
#include "tag/tag_rules.h"
#include "translit/encoding.h"
#include "memory_file.h"
#include "tag_bytes.h"
#include "tag_reference.h"

namespace zorvint {
namespace {

using testing::IsTagMarker;
using testing::MemoryFile;
using testing::ReadMarker;
using testing::ReadTag;
using testing::RecodeTag;
using testing::Repeat;
using testing::WriteTag;

// Input shorter than 128 bytes leaves zeroes at the end, and longer input is cut.
TagBytes BlockOf(const std::string& bytes) {
  TagBytes block{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), block.size()), block.begin());
  return block;
}

// Fields are given as Windows-1251 bytes; unset bytes are 0.
std::string Field(std::string text, std::size_t width) {
  // Resizing also cuts a text longer than the width, so the fields after it keep their offsets.
  text.resize(width, '\0');
  return text;
}

// The parts add up to a full block: 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes.
std::string Block(const std::string& title, const std::string& artist, const std::string& album,
                  const std::string& year, const std::string& comment, char genre) {
  return "TAG" + Field(title, 30) + Field(artist, 30) + Field(album, 30) + Field(year, 4) + Field(comment, 30) +
         std::string(1, genre);
}

// The rule as stated: SetFixed(field, ЗОРВИНТ(field)) over the decoded text.
TagBytes RecodedAsText(const TagBytes& block) {
  TagRecord tag = DecodeTag(block);
  RecodeTag(tag);
  return EncodeTag(tag);
}

// Takes the block by value, so the caller's copy stays as the input for the character rule.
TagBytes RecodedAsBytes(TagBytes block) {
  RecodeTagBlock(block);
  return block;
}

// Runs both rules on the block and returns the result of the character rule; a difference between
// them is reported here, so a table of cases checks both at once.
std::string Recoded(const std::string& block) {
  const TagBytes out = RecodedAsText(BlockOf(block));
  EXPECT_EQ(RecodedAsBytes(BlockOf(block)), out) << "the byte rule differs from the character rule";
  return std::string(out.begin(), out.end());
}

TEST(TagBlock, EveryByteOfABlockRoundTrips) {
  std::string block = "TAG";
  // As 37 is odd, the 125 bytes after the marker all differ before the two below are set.
  for (int i = 3; i < 128; ++i) block.push_back(static_cast<char>((i * 37 + 0x98) % 256));
  // 0x98 has no character assigned in Windows-1251, yet it must survive decoding and encoding.
  block[10] = '\x98';
  block[11] = '\0';
  const TagBytes bytes = BlockOf(block);
  EXPECT_EQ(EncodeTag(DecodeTag(bytes)), bytes);
}

TEST(TagBlock, FieldsAtTheirOffsets) {
  const TagRecord tag = DecodeTag(BlockOf(Block("Title", "Artist", "Album", "1998", "Comment", '\x11')));
  EXPECT_EQ(tag.Marker, U"TAG");
  // The explicit length keeps the zero after the title in the expected text; without it the string
  // would end at Title.
  EXPECT_EQ(tag.Title.substr(0, 6), std::u32string(U"Title\0", 6));
  EXPECT_EQ(tag.Artist.substr(0, 6), U"Artist");
  EXPECT_EQ(tag.Album.substr(0, 5), U"Album");
  EXPECT_EQ(tag.Year, U"1998");
  EXPECT_EQ(tag.Comment.substr(0, 7), U"Comment");
  EXPECT_EQ(tag.Genre, 0x11);
  EXPECT_EQ(tag.Title.size(), 30u);
}

TEST(TagBlock, ReadsAndWritesAtOneBasedPositions) {
  std::vector<std::uint8_t> bytes(200, 'x');
  const TagBytes block = BlockOf(Block("A", "B", "C", "2000", "D", 7));
  // The block takes the last 128 of 200 bytes, so it begins at index 72, which is position 73
  // counted from 1.
  std::copy(block.begin(), block.end(), bytes.end() - 128);
  MemoryFile file(bytes);
  const std::int64_t position = TagPosition(200);
  EXPECT_EQ(position, 73);

  Text marker;
  ASSERT_FALSE(ReadMarker(file, position, marker));
  EXPECT_EQ(marker, U"TAG");
  TagRecord tag;
  ASSERT_FALSE(ReadTag(file, position, tag));
  EXPECT_EQ(EncodeTag(tag), block);

  ASSERT_FALSE(WriteTag(file, 201, tag));  // right after the last byte
  // Position 201 is index 200, so the write appends and the file grows to 200 + 128 bytes.
  ASSERT_EQ(file.bytes.size(), 328u);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), file.bytes.begin() + 200));
  EXPECT_TRUE(std::all_of(file.bytes.begin(), file.bytes.begin() + 72, [](auto b) { return b == 'x'; }));
}

// A file of 100 bytes cannot hold a block, and 0 lies before the first position. The three calls
// must return an error, and the failed write must leave the file as it was.
TEST(TagBlock, NothingBeforeTheFirstByte) {
  MemoryFile file(std::vector<std::uint8_t>(100, 'x'));
  EXPECT_FALSE(HasRoomForTag(127));
  EXPECT_TRUE(HasRoomForTag(128));
  Text marker;
  TagRecord tag;
  EXPECT_TRUE(ReadMarker(file, TagPosition(100), marker));
  EXPECT_TRUE(ReadTag(file, TagPosition(100), tag));
  EXPECT_TRUE(WriteTag(file, 0, tag));
  EXPECT_EQ(file.bytes, std::vector<std::uint8_t>(100, 'x'));
}

TEST(TagBlock, OnlyExactTagIsAMarker) {
  EXPECT_TRUE(IsTagMarker(U"TAG"));
  for (const Text& other : {Text(U"tag"), Text(U"TAg"), Text(U"TA "), Text(U"ID3")}) EXPECT_FALSE(IsTagMarker(other));
}

TEST(SetFixed, CutsAndPads) {
  // SetFixed takes the width from the field itself: four characters before each call and four
  // after it, with spaces for whatever the new text leaves free.
  Text field(4, U'x');
  SetFixed(field, U"ab");
  EXPECT_EQ(field, U"ab  ");
  SetFixed(field, U"abcdef");
  EXPECT_EQ(field, U"abcd");
  SetFixed(field, U"");
  EXPECT_EQ(field, U"    ");
}

TEST(RecodeTag, Blocks) {
  const std::string latin28(28, 'q');
  struct Case {
    const char* name;
    std::string before, after;
  };
  // In the second case the text becomes 28 + 1 + 2 = 31 characters, so the last a of "aya" falls
  // off. Thirty ч become 60 characters, of which 15 pairs stay. Before a track number the width is
  // 28: 27 letters and "Ya" make 29, so only the Y remains. In the first case Песня grows by one
  // character and pushes out one zero, which is why the filler stays zero and no space appears.
  const Case kCases[] = {
      {"code-0 filler stays, the letters before it change",
       Block("\xCF\xE5\xF1\xED\xFF", "", "", "", "", 0),  // «Песня»
       Block("Pesnya", "", "", "", "", 0)},
      {"a field that grows loses its last characters", Block(latin28 + "\xE0\xFF", "", "", "", "", 0),  // «ая»
       Block(latin28 + "ay", "", "", "", "", 0)},
      {"every text field is recoded; year and genre stay",
       Block("\xC0", "\xC1", "\xC2", "1998", "\xD9", '\x7F'),  // А Б В, Щ
       Block("A", "B", "V", "1998", "Sh'", '\x7F')},
      {"a 30-character comment is recoded to its last byte", Block("", "", "", "", std::string(30, '\xF7'), 0),
       Block("", "", "", "", Repeat("ch", 15), 0)},
      {"ID3v1.1: the track number survives a growing comment",
       Block("", "", "", "", std::string(27, 'c') + "\xDF" + std::string("\0\x05", 2), 0),  // «Я», track 5
       Block("", "", "", "", std::string(27, 'c') + "Y" + std::string("\0\x05", 2), 0)},
      {"0x98 and other non-letters come back unchanged", Block("\x98\x97\xAB\xBB", "", "", "", "", 0),
       Block("\x98\x97\xAB\xBB", "", "", "", "", 0)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Recoded(c.before), c.after);
    // The result holds no more letters to replace, so a second run must change nothing.
    EXPECT_EQ(Recoded(c.after), c.after) << "recoding twice equals recoding once";
  }
}

// Blocks that reach every branch of the byte rule: each byte value
// everywhere, each byte value at every place of a field full of letters
// that grow, each value as a track number after a code 0, and many mixed
// blocks drawn from the bytes that matter.
std::vector<TagBytes> BlocksForTheByteRule() {
  // Each of the 256 values gives 1 + 1 + 18 blocks, and the mixed ones add 5000, which makes 10120
  // in all.
  std::vector<TagBytes> blocks;
  for (int value = 0; value < 256; ++value) {
    TagBytes block;
    block.fill(static_cast<std::uint8_t>(value));
    blocks.push_back(block);
    block.fill(0xF7);  // ч, which grows
    // Offset 97 is where the comment begins, so these are its last two bytes: the zero and the
    // track number.
    block[97 + 28] = 0;
    block[97 + 29] = static_cast<std::uint8_t>(value);
    blocks.push_back(block);
    // Steps of 7 from 3 to 122 put the value at 18 places, at a different distance from the start
    // of the field in title, artist and album.
    for (std::size_t at = 3; at < 127; at += 7) {
      block.fill(0xFF);  // я, which grows
      block[at] = static_cast<std::uint8_t>(value);
      blocks.push_back(block);
    }
  }
  constexpr std::uint8_t kMix[] = {0, ' ', 'a', 'Z', '\'', 0x98, 0xA8, 0xB8, 0xB9, 0xC0, 0xD7, 0xD8,
                                   0xD9, 0xDF, 0xE0, 0xF7, 0xF9, 0xFF, 0x80, 0xAA, 0x7F, 0x01};
  // The fixed start value gives the same blocks on every run, so a failure can be repeated.
  std::uint32_t state = 12345;
  for (int i = 0; i < 5000; ++i) {
    TagBytes block;
    for (auto& byte : block) {
      state = state * 1664525u + 1013904223u;
      // The high bits are taken because the low bits of such a generator, which wraps at 2^32,
      // repeat after short periods.
      byte = kMix[(state >> 16) % std::size(kMix)];
    }
    // Every other block gets the marker; the rest keep mixed bytes there, so the rules are
    // compared without one too.
    if (i % 2 == 0) std::copy_n("TAG", 3, block.begin());
    blocks.push_back(block);
  }
  return blocks;
}

// A block's text read in an 8-bit encoding, and written back in it: every
// byte of the three code pages has a character of its own.
TagRecord DecodeTagAs(const TagBytes& block, TagEncoding encoding) {
  // DecodeTag reads the bytes as Windows-1251, so each character is first turned back into its
  // byte and then read in the wanted encoding. Byte 0xC0, for example, arrives as А, becomes 0xC0
  // again and is ю in KOI8-R. This relies on the Windows-1251 round trip losing no byte.
  TagRecord tag = DecodeTag(block);
  for (Text* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Year, &tag.Comment})
    for (char32_t& c : *field) c = DecodeByte(encoding, EncodeCp1251(c));
  return tag;
}

// The way back: each character becomes its byte in the given encoding, and that byte is dressed as
// a Windows-1251 character so that EncodeTag writes exactly it.
TagBytes EncodeTagAs(TagRecord tag, TagEncoding encoding) {
  for (Text* field : {&tag.Title, &tag.Artist, &tag.Album, &tag.Year, &tag.Comment})
    for (char32_t& c : *field) c = DecodeCp1251(EncodeByte(encoding, c));
  return EncodeTag(tag);
}

TEST(RecodeTagBlock, AgreesWithTheCharacterRuleInEveryCodePageByEitherTable) {
  for (const TagEncoding encoding : {TagEncoding::Cp1251, TagEncoding::Koi8r, TagEncoding::Cp866}) {
    for (const Scheme scheme : {Scheme::Zorvint, Scheme::Icao}) {
      SCOPED_TRACE(std::string(EncodingName(encoding)) + " " + std::string(SchemeName(scheme)));
      for (const TagBytes& block : BlocksForTheByteRule()) {
        // The reference decodes, recodes characters and encodes again, while the byte rule works
        // on the block directly. Both the bytes and the set of cut fields must agree, since equal
        // bytes alone would not show a wrong report of lost text.
        TagRecord tag = DecodeTagAs(block, encoding);
        const TagFields textCut = RecodeTag(tag, scheme);
        TagBytes bytes = block;
        const TagFields byteCut = RecodeTagBlock(bytes, {scheme, encoding});
        // An assertion stops the test at the first difference, where an expectation could print
        // thousands of blocks.
        ASSERT_EQ(bytes, EncodeTagAs(tag, encoding)) << "block: " << std::string(block.begin(), block.end());
        ASSERT_EQ(byteCut, textCut) << "block: " << std::string(block.begin(), block.end());
      }
    }
  }
}

// UTF-8 fields: the letters replaced, other characters kept whole, never a
// character cut in two, neither by the width nor as the tagger left it.
TEST(RecodeTagBlock, Utf8Fields) {
  const std::string shch9 = Repeat("\xD0\xA9", 9);  // ЩЩЩЩЩЩЩЩЩ
  const std::string dash = "\xE2\x80\x94";        // —
  struct Case {
    const char* name;
    std::string title;
    Scheme scheme;
    std::string recoded;
    bool cut;
  };
  // The width counts bytes here, and zeroes after the text are kept. Мать is 8 bytes and 22
  // zeroes; "Mat" and those zeroes make 25, so five spaces fill the field. In the second case 27 +
  // 2 bytes leave room for one, too little for the three of the dash, so a space takes its place
  // and the field counts as cut.
  const Case kCases[] = {
      {"letters replaced, a dash kept", "\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB0 " + dash + " 1", Scheme::Zorvint,
       Field("Sh'uka " + dash + " 1", 28) + "  ", false},
      {"a dash that would be cut is left out whole", shch9 + "ab" + dash, Scheme::Zorvint,
       Repeat("Sh'", 9) + "ab ", true},
      {"a character the tagger cut at the width is left out",
       Repeat("\xD0\x96", 14) + "a\xD0", Scheme::Zorvint, Repeat("G", 14) + "a" + std::string(15, ' '), true},
      {"shorter by the passports' soft sign, filled up with spaces", "\xD0\x9C\xD0\xB0\xD1\x82\xD1\x8C",
       Scheme::Icao, Field("Mat", 25) + std::string(5, ' '), false},
      {"the passports' capitals", "\xD0\xAE\xD0\x9B\xD0\xAF", Scheme::Icao, Field("IULIA", 29) + " ",
       false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TagBytes block = BlockOf(Block(c.title.substr(0, 30), "", "", "", "", 0));
    const TagFields cut = RecodeTagBlock(block, {c.scheme, TagEncoding::Utf8});
    EXPECT_EQ(std::string(block.begin() + 3, block.begin() + 33), c.recoded);
    EXPECT_EQ(cut.Has(TagField::Title), c.cut);
    TagBytes again = block;
    // Recoding must settle after one run, also where a broken character was left out.
    RecodeTagBlock(again, {c.scheme, TagEncoding::Utf8});
    EXPECT_EQ(again, block) << "a second run changes it again";
  }
}

// --encoding auto over titles in every encoding, made by Python's codecs
// (tests/data/make_encoding_corpus.py). UTF-8 and ASCII are told by their
// bytes and never missed; the 8-bit code pages by RussianTextScore, whose
// misses (tag words in one case made of rare letters) README lists.
TEST(DetectTagEncoding, OnACorpusInEveryEncoding) {
  std::ifstream corpus(ZORVINT_TEST_DATA "/encoding_corpus.tsv", std::ios::binary);
  ASSERT_TRUE(corpus) << ZORVINT_TEST_DATA "/encoding_corpus.tsv";
  std::size_t fields = 0, misses = 0;
  for (std::string line; std::getline(corpus, line);) {
    // A line holds the name of the encoding, the title's bytes in hex and the readable title,
    // parted by tabs.
    const std::size_t tab = line.find('\t'), secondTab = line.find('\t', tab + 1);
    const std::string expected = line.substr(0, tab);
    const std::string hex = line.substr(tab + 1, secondTab - tab - 1);
    std::string title;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) title.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    const TagEncoding found = DetectTagEncoding(BlockOf(Block(title, "", "", "", "", 0)));
    // Without the cast a signed char would make bytes from 0x80 up negative, and every title would
    // pass for ASCII.
    const bool ascii = std::all_of(title.begin(), title.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string_view got = EncodingName(found);
    ++fields;
    // A title of ASCII bytes alone reads the same in each of these encodings, so "ascii" is the
    // right answer whatever the line names.
    if (got == (ascii ? "ascii" : expected)) continue;
    ++misses;
    std::printf("miss: %s read as %s: %s\n", expected.c_str(), std::string(got).c_str(), line.substr(secondTab + 1).c_str());
    // A missed UTF-8 title fails the test at once, while misses in the 8-bit code pages only count
    // towards the limit below.
    EXPECT_NE(expected, "utf-8") << line;
  }
  std::printf("%zu of %zu fields missed (%.1f%%)\n", misses, fields, 100.0 * static_cast<double>(misses) / static_cast<double>(fields));
  // Guards the limit on misses: an empty or shortened corpus would otherwise meet it without
  // proving anything.
  EXPECT_GT(fields, 1500u);
  EXPECT_LE(misses, 34u);
}

// Calls both rules without options, so it also holds the defaults of RecodeTagBlock to the Zorvint
// table and Windows-1251.
TEST(RecodeTagBlock, AgreesWithTheCharacterRuleOnEveryKindOfBlock) {
  for (const TagBytes& block : BlocksForTheByteRule()) {
    TagRecord tag = DecodeTag(block);
    const TagFields textCut = RecodeTag(tag);
    TagBytes bytes = block;
    const TagFields byteCut = RecodeTagBlock(bytes);
    ASSERT_EQ(bytes, EncodeTag(tag)) << "block: " << std::string(block.begin(), block.end());
    ASSERT_EQ(byteCut, textCut) << "block: " << std::string(block.begin(), block.end());
  }
}

// A cut that takes only filler loses nothing a reader sees.
TEST(RecodeTag, TellsTheFieldsThatLostText) {
  struct Case {
    const char* name;
    std::string block;
    std::vector<TagField> cut;
  };
  // What counts is whether the characters cut off were filler. 28 letters and я make exactly 30,
  // and the character pushed out is a zero; 29 letters and я make 31, and a letter is lost. Eleven
  // Щ need 33 places. The year's literal is split after \xD7, because a hex escape would otherwise
  // take the digits 199 as its own.
  const Case kCases[] = {
      {"growing into code-0 filler", Block(testing::kPesnya1251, "", "", "", "", 0), {}},
      {"growing into space filler", Block(testing::kPesnya1251 + std::string(25, ' '), "", "", "", "", 0), {}},
      {"growing to exactly the width", Block(std::string(28, 'q') + "\xFF", "", "", "", "", 0), {}},  // «я»
      {"a title past its width", Block(std::string(29, 'q') + "\xFF", "", "", "", "", 0), {TagField::Title}},
      {"artist and album", Block("", std::string(11, '\xD9'), std::string(30, '\xF7'), "", "", 0),  // Щ, ч
       {TagField::Artist, TagField::Album}},
      {"a year of four characters", Block("", "", "", "\xD7" "199", "", 0), {TagField::Year}},  // Ч
      {"a comment", Block("", "", "", "", std::string(30, '\xF7'), 0), {TagField::Comment}},
      {"ID3v1.1: the 28 characters before the track number fit",
       Block("", "", "", "", std::string(26, 'c') + "\xDF" + std::string("\0\x05", 2), 0), {}},  // «Я»
      {"ID3v1.1: one more is cut",
       Block("", "", "", "", std::string(27, 'c') + "\xDF" + std::string("\0\x05", 2), 0), {TagField::Comment}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TagRecord tag = DecodeTag(BlockOf(c.block));
    TagFields expected;
    for (TagField field : c.cut) expected.Add(field);
    EXPECT_EQ(RecodeTag(tag), expected);
    TagBytes bytes = BlockOf(c.block);
    EXPECT_EQ(RecodeTagBlock(bytes), expected) << "the byte rule";
  }
}

TEST(TagFromFileName, TellsTheFieldsTooShortForTheName) {
  TagFields cut;
  // Each Щ becomes three characters: ten fill the 30 of the artist exactly, while eleven need 33
  // and cut the title.
  TagFromFileName(U"Щщщщщщщщщщ - Щщщщщщщщщщщ.mp3", cut);  // ten and eleven Щ
  TagFields titleOnly;
  titleOnly.Add(TagField::Title);
  EXPECT_EQ(cut, titleOnly);
  // cut still holds Title from the call before, so an empty result also shows that the function
  // resets it.
  TagFromFileName(U"Щщщщщщщщщщ.mp3", cut);
  EXPECT_TRUE(cut.empty());
}

TEST(TagFromFileName, Names) {
  struct Case {
    std::u32string_view name, artist, title;
  };
  // The part before the first dash is the artist and the part up to the next one the title, so C
  // is dropped. Without a dash the whole name is the title. Spaces beside the dash go, but tabs
  // stay, and the extension may be in capitals.
  constexpr Case kCases[] = {
      {U"Ветер - Звезда.mp3", U"Veter", U"Zvezda"},
      {U"A - B - C.mp3", U"A", U"B"},
      {U"- Solo.mp3", U"", U"Solo"},
      {U"Name -.mp3", U"Name", U""},
      {U"Просто песня.mp3", U"", U"Prosto pesnya"},
      {U".mp3", U"", U""},
      {U"\tTab - Song \t.MP3", U"\tTab", U"Song \t"},
      {U"Щщщщщщщщщщщ.mp3", U"", U"Sh'sh'sh'sh'sh'sh'sh'sh'sh'sh'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(EncodeUtf8(Text(c.name)));
    const TagRecord tag = TagFromFileName(Text(c.name));
    Text artist(30, U' '), title(30, U' ');
    // SetFixed fills up with spaces, as a tag made from a name does, unlike the zeroes that Block
    // leaves.
    SetFixed(artist, Text(c.artist));
    SetFixed(title, Text(c.title));
    // Compared as UTF-8 so that a failure prints readable text.
    EXPECT_EQ(EncodeUtf8(tag.Artist), EncodeUtf8(artist));
    EXPECT_EQ(EncodeUtf8(tag.Title), EncodeUtf8(title));
    EXPECT_EQ(tag.Marker, U"TAG");
    EXPECT_EQ(tag.Album, Text(30, U' '));
    EXPECT_EQ(tag.Comment, Text(30, U' '));
    EXPECT_EQ(tag.Year, Text(4, U' '));
    EXPECT_EQ(tag.Genre, kNoGenre);
  }
}

TEST(TagFromFileName, CharactersWithoutAWindows1251ByteAreWrittenAsQuestionMarks) {
  const TagBytes block = EncodeTag(TagFromFileName(U"Åsa - 中.mp3"));
  // The title, taken from after the dash, lies at offset 3 and the artist at 33. One character
  // becomes one question mark, however many bytes it has in UTF-8.
  EXPECT_EQ(std::string(block.begin() + 3, block.begin() + 4), "?");
  EXPECT_EQ(std::string(block.begin() + 33, block.begin() + 36), "?sa");
}

}  // namespace
}  // namespace zorvint

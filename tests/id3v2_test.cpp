/*
 * Checks how an ID3v2 tag is read, romanized and written back, and how an ID3v1 tag is made from
 * its texts. Tags are laid out byte by byte by helpers, passed through Recode, and the result is
 * compared with a tag laid out the same way by hand. A result carries a status, a problem and the
 * texts to show; the new tag's bytes are filled in only when something was recoded. So a test has
 * to look at the status as well as the problem, since a tag can be recoded although one of its
 * frames was unreadable. Reading from a file is tested apart, with a file that notes how far it
 * was read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "id3v2_bytes.h"
#include "memory_file.h"
#include "tag/id3v2_tag.h"
#include "tag/tag_block.h"
#include "tag/tag_from_id3v2.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

using namespace testing;

const std::string kAkvarium1251 = "\xC0\xEA\xE2\xE0\xF0\xE8\xF3\xEC";  // «Аквариум»
const std::u16string kAkvarium = u"Аквариум";
// The length 14 is given because the string starts with a zero byte and would otherwise be empty.
// The FF bytes followed by E0 and 00 are pairs that unsynchronisation has to break up, so the
// picture also exercises the unsynchronised layout.
const Bytes kPicture = Concat(BytesOf(std::string("\0image/jpeg\0\x03\0", 14)), {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0x00});

Bytes Frame(std::uint8_t major, const std::string& id, const Bytes& content) {
  return Id3v2FrameBytes(major, {id, content});
}

// The frame of the given ID in a tag, as stored; empty when there is none.
Bytes FrameOf(const Bytes& tag, const std::string& id) {
  // The first frame with the ID wins. Comparing stored bytes covers the frame's header as well as
  // its content.
  for (const Id3v2Frame& frame : Id3v2Frames(tag))
    if (frame.id == id) return frame.stored;
  return {};
}

struct Recoded {
  Id3v2Result result;
  Bytes tag;
};
// Starts with an empty tag, so a test can tell from its emptiness that no replacement was written.
Recoded Recode(const Bytes& tag) {
  Recoded recoded;
  recoded.result = RecodeId3v2(tag, recoded.tag);
  return recoded;
}

// Keeps a missing text apart from an empty one: the first shows as "(none)", the second as
// nothing.
std::string Shown(const std::optional<Text>& text) { return text ? EncodeUtf8(*text) : "(none)"; }

// The frame rule: what one text or comment frame's content becomes, for
// every encoding, and what the row shows of it.
TEST(Id3v2Frames, TextIsRomanizedAndWrittenInEncodingZeroWhenItIsAscii) {
  struct Case {
    const char* name;
    std::uint8_t major;
    std::string id;
    Bytes content;
    Bytes expected;  // the content after; empty: the frame stays as it is
    std::string title;
  };
  // In the first case the byte 98 stays as it is in the frame, while the title shows it as the
  // character U+0098, two bytes in UTF-8. Strings with zeros inside are given their length, such
  // as 8 for "Odin", the zero and "Dva".
  const Case kCases[] = {
      {"Windows-1251 labelled ISO-8859-1, letter by letter", 3, "TIT2", Latin1Text(kAkvarium1251 + " \x98\xB9"),
       Latin1Text("Akvarium \x98N"), "Akvarium \xC2\x98N"},
      {"UTF-16 with a little-endian mark", 3, "TIT2", Utf16Text({kAkvarium}), Latin1Text("Akvarium"), "Akvarium"},
      {"UTF-16 with a big-endian mark", 3, "TIT2", Utf16Text({u"Город"}, true), Latin1Text("Gorod"), "Gorod"},
      {"UTF-16BE", 4, "TIT2", Utf16BeText(u"Чай"), Latin1Text("Cha'"), "Cha'"},
      {"UTF-8", 4, "TIT2", Utf8Text("Город золотой"), Latin1Text("Gorod zoloto'"), "Gorod zoloto'"},
      {"ASCII in UTF-16 is written in encoding 0 too", 3, "TIT2", Utf16Text({u"Song"}), Latin1Text("Song"), "Song"},
      {"what stays beyond ASCII keeps the encoding", 4, "TIT2", Utf8Text("Café Ночь"), Utf8Text("Café Noch'"),
       "Café Noch'"},
      {"UTF-16 beyond ASCII keeps its mark's order", 3, "TIT2", Utf16Text({u"Ω Дом"}, true),
       Utf16Text({u"Ω Dom"}, true), "Ω Dom"},
      {"several strings of 2.4, each by the rule, shown joined", 4, "TIT2",
       Concat(Utf8Text("Один"), Concat({0}, BytesOf("Два"))), Latin1Text(std::string("Odin\0Dva", 8)),
       "Odin; Dva"},
      {"a closing terminator stays and is not shown", 3, "TIT2", Concat(Utf16Text({u"Дом"}), {0, 0}),
       Latin1Text(std::string("Dom\0", 4)), "Dom"},
      {"2.2's frames", 2, "TT2", Latin1Text(kAkvarium1251), Latin1Text("Akvarium"), "Akvarium"},
      {"Latin text is left alone", 3, "TIT2", Latin1Text("Gorod"), {}, "Gorod"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Version 2.2 has frame IDs of three letters, later versions four. The album is a neighbour
    // already in ASCII, there to show that recoding one frame leaves the next untouched.
    const std::string album = c.major == 2 ? "TAL" : "TALB";
    const Bytes other = Frame(c.major, album, Latin1Text("Album"));
    const Recoded recoded = Recode(Id3v2TagBytes({c.major, 0, {Frame(c.major, c.id, c.content), other}, 100}));
    EXPECT_EQ(recoded.result.status, c.expected.empty() ? Id3v2Status::Unchanged : Id3v2Status::Recoded);
    EXPECT_EQ(recoded.result.problem, Id3v2Problem::None);
    EXPECT_EQ(Shown(recoded.result.texts.title), c.title);
    // With nothing to romanize no replacement is made, and there are no frames to compare.
    if (c.expected.empty()) {
      EXPECT_TRUE(recoded.tag.empty());
      continue;
    }
    EXPECT_EQ(FrameOf(recoded.tag, c.id), Frame(c.major, c.id, c.expected));
    EXPECT_EQ(FrameOf(recoded.tag, album), other);
  }
}

TEST(Id3v2Frames, DescriptionsAndLanguagesStay) {
  struct Case {
    const char* name;
    std::string id;
    Bytes content, expected;
  };
  const Bytes russianDescription = Utf16({u"Описание"}, false, true);
  // A frame has one encoding byte for description and value together. A value that became ASCII
  // can therefore move to encoding 0 only if the description can too; otherwise both stay in
  // UTF-16. In the last case "rus" and the zero are the language and an empty description, so only
  // "Дом" changes.
  const Case kCases[] = {
      {"TXXX in Windows-1251: the value only", "TXXX", Latin1Text("\xCE\xEF\xE8\xF1" + std::string(1, '\0') + kAkvarium1251),
       Latin1Text("\xCE\xEF\xE8\xF1" + std::string(1, '\0') + "Akvarium")},
      {"TXXX whose description is not ASCII stays UTF-16", "TXXX",
       Concat(Concat({1}, russianDescription), Concat({0, 0}, Utf16(kAkvarium, false, true))),
       Concat(Concat({1}, russianDescription), Concat({0, 0}, Utf16(u"Akvarium", false, true)))},
      {"TXXX with an ASCII description goes to encoding 0", "TXXX",
       Concat(Concat({1}, Utf16(u"Note", false, true)), Concat({0, 0}, Utf16(kAkvarium, false, true))),
       Latin1Text(std::string("Note\0Akvarium", 13))},
      {"COMM: language and description stay", "COMM",
       Latin1Text("rus\xCE\xEF" + std::string(1, '\0') + kAkvarium1251),
       Latin1Text("rus\xCE\xEF" + std::string(1, '\0') + "Akvarium")},
      {"COMM in UTF-8", "COMM", Utf8Text(std::string("rus\0", 4) + "Дом"), Latin1Text(std::string("rus\0Dom", 7))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Recoded recoded = Recode(Id3v2TagBytes({4, 0, {Frame(4, c.id, c.content)}, 50}));
    EXPECT_EQ(recoded.result.status, Id3v2Status::Recoded);
    EXPECT_EQ(FrameOf(recoded.tag, c.id), Frame(4, c.id, c.expected));
  }
}

// Frames the rule does not cover, and text frames it cannot read, are
// kept byte for byte; the rest of the tag is still romanized.
TEST(Id3v2Frames, OtherFramesAndUnreadableTextAreKeptByteForByte) {
  struct Case {
    const char* name;
    Id3v2FrameSpec frame;
    Id3v2Problem problem;
  };
  const Case kCases[] = {
      {"a picture", {"APIC", kPicture}, Id3v2Problem::None},
      {"a private frame with Windows-1251 bytes", {"PRIV", BytesOf("owner\0" + kAkvarium1251)}, Id3v2Problem::None},
      {"an unknown ID", {"XYZ1", Latin1Text(kAkvarium1251)}, Id3v2Problem::None},
      {"a lyrics frame", {"USLT", Latin1Text("rus\0" + kAkvarium1251)}, Id3v2Problem::None},
      {"an unknown encoding", {"TPE1", Concat({7}, BytesOf(kAkvarium1251))}, Id3v2Problem::UnreadableText},
      {"UTF-16 of an odd length", {"TPE1", Concat(Utf16Text({kAkvarium}), {0x41})}, Id3v2Problem::UnreadableText},
      {"a lone surrogate", {"TPE1", Utf16Text({u"\xD800x"})}, Id3v2Problem::UnreadableText},
      {"invalid UTF-8", {"TPE1", Utf8Text("\xD0\xD0")}, Id3v2Problem::UnreadableText},
      {"a comment without its description's end", {"COMM", Latin1Text("rus\xC0")}, Id3v2Problem::UnreadableText},
      {"a compressed frame", {"TPE1", Latin1Text(kAkvarium1251), 0, 0x08}, Id3v2Problem::CompressedFrame},
      {"an encrypted frame", {"TPE1", Latin1Text(kAkvarium1251), 0, 0x04}, Id3v2Problem::EncryptedFrame},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The frame in question comes first and a title that can be romanized second. This shows that
    // a frame left alone does not stop the work on those after it, and that the order of the
    // frames stays.
    const Bytes kept = Id3v2FrameBytes(4, c.frame);
    const Recoded recoded = Recode(Id3v2TagBytes({4, 0, {kept, Frame(4, "TIT2", Latin1Text(kAkvarium1251))}, 64}));
    EXPECT_EQ(recoded.result.status, Id3v2Status::Recoded);
    EXPECT_EQ(recoded.result.problem, c.problem);
    // The result names the frame only along with a problem, so there is nothing to compare for
    // frames that are simply not covered.
    if (c.problem != Id3v2Problem::None) {
      EXPECT_EQ(recoded.result.frame, c.frame.id);
    }
    const std::vector<Id3v2Frame> frames = Id3v2Frames(recoded.tag);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].stored, kept);
    EXPECT_EQ(frames[1].stored, Frame(4, "TIT2", Latin1Text("Akvarium")));
  }
  // With nothing else to change, such a tag is kept, and says why.
  const Recoded alone = Recode(Id3v2TagBytes({4, 0, {Id3v2FrameBytes(4, {"TIT2", Latin1Text(kAkvarium1251), 0, 0x08})}, 0}));
  // Kept differs from Unchanged: here a text was left alone because it could not be read, not
  // because there was nothing to romanize.
  EXPECT_EQ(alone.result.status, Id3v2Status::Kept);
  EXPECT_EQ(alone.result.problem, Id3v2Problem::CompressedFrame);
  EXPECT_TRUE(alone.tag.empty());
}

TEST(Id3v2Tag, FitsInTheOldRoomOrGrowsWithItsPadding) {
  const Bytes picture = Frame(3, "APIC", kPicture);
  const Bytes before = Frame(3, "TIT2", Latin1Text("\xD7\xE0\xF9\xE0"));  // «Чаща», 4 letters become 7
  const Bytes after = Frame(3, "TIT2", Latin1Text("Chash'a"));
  {
    SCOPED_TRACE("three bytes of padding are room enough");
    // The title grows from 4 letters to 7, which uses up exactly the 3 bytes of padding. The tag
    // keeps its size, so the audio after it need not move.
    const Bytes tag = Id3v2TagBytes({3, 0, {picture, before}, 3});
    const Recoded recoded = Recode(tag);
    EXPECT_EQ(recoded.tag, Id3v2TagBytes({3, 0, {picture, after}, 0}));
    EXPECT_EQ(recoded.tag.size(), tag.size());
  }
  {
    SCOPED_TRACE("shorter: the rest becomes zero padding");
    // In UTF-16 the text takes 1 + 2 + 8 = 11 bytes: encoding, mark and four letters. In encoding
    // 0 it takes 1 + 7 = 8, and the 3 bytes left over become padding.
    const Recoded recoded = Recode(Id3v2TagBytes({3, 0, {Frame(3, "TIT2", Utf16Text({u"Чаща"})), picture}, 0}));
    EXPECT_EQ(recoded.tag, Id3v2TagBytes({3, 0, {after, picture}, 3}));
  }
  {
    SCOPED_TRACE("two bytes are not: the tag grows and gets its padding");
    // Three more bytes are needed and two are there. Once the tag has to grow, it gets the full
    // growth padding and not just the missing byte.
    const Recoded recoded = Recode(Id3v2TagBytes({3, 0, {picture, before}, 2}));
    EXPECT_EQ(recoded.tag, Id3v2TagBytes({3, 0, {picture, after}, id3v2::kGrowthPadding}));
  }
}

// Each version's layout, read and written back as it was laid out: the
// result is the tag as written by hand with the romanized frame.
TEST(Id3v2Tag, LayoutsAreWrittenBackAsTheyWereRead) {
  const Bytes picture23 = Frame(3, "APIC", kPicture);
  const Bytes picture24 = Frame(4, "APIC", kPicture);
  const Bytes title24 = Latin1Text(kAkvarium1251), romanized24 = Latin1Text("Akvarium");
  // 2.4 frame flags: unsynchronised with a data length indicator, and a
  // group byte.
  const auto flagged = [](const Bytes& text) {
    // The first byte is the group, the next four the text's length before unsynchronisation. The
    // length is written at offset 1 to leave the group byte alone, and both must come before the
    // text as the flags 0x43 announce them.
    Bytes content = {0x05, 0, 0, 0, 0};
    PutSyncsafe(content, 1, static_cast<std::uint32_t>(text.size()));
    return Id3v2FrameBytes(4, {"TIT2", Concat(content, Unsynchronised(text)), 0, 0x43});
  };
  const Bytes withSync = Utf16Text({u"Я\uFFE0"});  // its UTF-16 holds FF followed by E0 and 0 bytes
  // 200 bytes: its plain size is no syncsafe number.
  const Bytes bigPicture = Concat(kPicture, Bytes(200, 'p'));
  // The size 6 counts differently in the two versions: in 2.3 it leaves out its own four bytes,
  // making 10 in all, while in 2.4 it covers the whole extended header.
  Bytes extended23 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};
  const Bytes extended24 = {0, 0, 0, 6, 1, 0x40};
  struct Case {
    const char* name;
    Id3v2TagSpec before, after;
  };
  // The title has 8 letters before and after, so the padding stays 5. The header read in told 0,
  // yet the one written has to tell 5.
  Id3v2TagSpec extendedAfter{3, 0, {picture23, Frame(3, "TIT2", Latin1Text("Akvarium"))}, 5, extended23};
  extendedAfter.extendedHeader[9] = 5;  // the padding size the header tells
  const Case kCases[] = {
      {"2.2", {2, 0, {Frame(2, "PIC", kPicture), Frame(2, "TT2", title24)}, 0},
       {2, 0, {Frame(2, "PIC", kPicture), Frame(2, "TT2", romanized24)}, 0}},
      {"2.3 unsynchronised as a whole", {3, 0, {picture23, Frame(3, "TIT2", withSync)}, 20, {}, true},
       {3, 0, {picture23, Frame(3, "TIT2", Utf16Text({u"Ya\uFFE0"}))}, 16, {}, true}},
      {"2.3 with an extended header", {3, 0, {picture23, Frame(3, "TIT2", title24)}, 5, extended23},
       extendedAfter},
      {"2.4 with frame flags", {4, 0, {picture24, flagged(withSync)}, 20}, {4, 0, {picture24, flagged(Utf16Text({u"Ya\uFFE0"}))}, 16}},
      // Written back with the syncsafe sizes 2.4 asks for, which read back
      // the same by any reader.
      {"2.4 with plain sizes", {4, 0, {Id3v2FrameBytes(4, {"APIC", bigPicture, 0, 0, true}), Id3v2FrameBytes(4, {"TIT2", title24, 0, 0, true})}, 0},
       {4, 0, {Frame(4, "APIC", bigPicture), Frame(4, "TIT2", romanized24)}, 0}},
      {"2.4 with an extended header and a footer", {4, 0, {picture24, Frame(4, "TIT2", title24)}, 0, extended24, false, true},
       {4, 0, {picture24, Frame(4, "TIT2", romanized24)}, 0, extended24, false, true}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Recoded recoded = Recode(Id3v2TagBytes(c.before));
    EXPECT_EQ(recoded.result.status, Id3v2Status::Recoded);
    EXPECT_EQ(recoded.result.problem, Id3v2Problem::None);
    EXPECT_EQ(recoded.result.major, c.before.major);
    // In the old room: what the frames leave is padding.
    Id3v2TagSpec after = c.after;
    // The padding is set to zero first, so that the difference in size is exactly what the frames
    // leave free. The paddings written in the table's second specs are replaced here and do not
    // count. A case whose frames outgrew the old tag would make this unsigned subtraction wrap.
    after.padding = 0;
    after.padding = Id3v2TagBytes(c.before).size() - Id3v2TagBytes(after).size();
    EXPECT_EQ(recoded.tag, Id3v2TagBytes(after));
    // Romanized once, a tag stays as it is.
    EXPECT_EQ(Recode(recoded.tag).result.status, Id3v2Status::Unchanged);
  }
}

// A title of 127 bytes grows to 130: its syncsafe size 00 00 01 02, read as
// a plain one, jumps 128 bytes further, onto empty frames inside the next
// frame. The romanized tag still reads back with its own two frames.
TEST(Id3v2Tag, ARomanized24TagReadsBackWithItsOwnFrames) {
  // The sizes are chosen to hit the trap exactly: the next frame's 10-byte header and these 118
  // bytes make the 128 that a plain reading jumps too far. It would land on the first "ABCD"
  // frame, whose size is zero, and go on through all five. Changing either length spoils the test.
  Bytes privateData(118, 'x');
  for (int i = 0; i < 5; ++i) privateData = Concat(privateData, BytesOf(std::string("ABCD\0\0\0\0\0\0", 10)));
  const Bytes tag = Id3v2TagBytes(
      {4, 0, {Frame(4, "TIT2", Latin1Text("\xD7\xD7\xD7" + std::string(123, 'a'))), Frame(4, "PRIV", privateData)}, 10});
  const Recoded recoded = Recode(tag);
  EXPECT_EQ(recoded.result.status, Id3v2Status::Recoded);
  std::vector<std::string> ids;
  for (const Id3v2Frame& frame : Id3v2Frames(recoded.tag)) ids.push_back(frame.id);
  // Had the size been taken as a plain number, "ABCD" frames would stand here in place of "PRIV".
  EXPECT_EQ(ids, (std::vector<std::string>{"TIT2", "PRIV"}));
  EXPECT_EQ(FrameOf(recoded.tag, "PRIV"), Frame(4, "PRIV", privateData));
}

TEST(Id3v2Tag, DamagedOrUnsupportedTagsAreKeptWhole) {
  const Bytes title = Frame(3, "TIT2", Latin1Text(kAkvarium1251));
  Bytes pastTag = Id3v2TagBytes({3, 0, {title}, 0});
  // Byte 17 is the lowest byte of the frame's size: 10 bytes of tag header, 4 of frame ID, then
  // the size at 14 to 17. It goes from 9 to 10.
  pastTag[17] += 1;  // the frame claims one byte more than the tag has
  Bytes version5 = Id3v2TagBytes({3, 0, {title}, 0});
  version5[3] = 5;
  Bytes badSize = Id3v2TagBytes({3, 0, {title}, 0});
  // A syncsafe size uses seven bits a byte, so the top bit set in its last byte makes the whole
  // header invalid.
  badSize[9] |= 0x80;
  struct Case {
    const char* name;
    Bytes tag;
    Id3v2Problem problem;
  };
  // Each tag holds a single fault, so that the problem reported is certain to be the one meant.
  // The extended header past the tag claims 4 + 6 = 10 bytes where only 6 are there.
  const Case kCases[] = {
      {"a frame past the tag", pastTag, Id3v2Problem::FramePastTag},
      {"a frame ID of other bytes", Id3v2TagBytes({3, 0, {title, BytesOf(std::string("tit2\0\0\0\1\0\0x", 11))}, 0}), Id3v2Problem::BadFrameId},
      {"version 2.5", version5, Id3v2Problem::UnsupportedVersion},
      {"a size that is not syncsafe", badSize, Id3v2Problem::BadHeader},
      {"2.3 with a checksum", Id3v2TagBytes({3, 0, {title}, 0, {0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 1, 2, 3, 4}}),
       Id3v2Problem::ExtendedHeaderCrc},
      {"2.4 with a checksum", Id3v2TagBytes({4, 0, {Frame(4, "TIT2", Latin1Text(kAkvarium1251))}, 0, {0, 0, 0, 11, 1, 0x20, 1, 2, 3, 4, 5}}),
       Id3v2Problem::ExtendedHeaderCrc},
      {"an extended header past the tag", Id3v2TagBytes({3, 0, {}, 0, {0, 0, 0, 6, 0, 0}}), Id3v2Problem::BadExtendedHeader},
      {"2.2 compression", Id3v2TagBytes({2, 0x40, {Frame(2, "TT2", Latin1Text(kAkvarium1251))}, 0}), Id3v2Problem::CompressedTag},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Recoded recoded = Recode(c.tag);
    // One fault in the structure stops the whole tag, even when the title before it could be read:
    // where the later frames begin is no longer known.
    EXPECT_EQ(recoded.result.status, Id3v2Status::Kept);
    EXPECT_EQ(recoded.result.problem, c.problem);
    EXPECT_TRUE(recoded.tag.empty());
  }
}

// Reading: nothing past the tag is asked for, and a tag that claims more
// than the file holds is told from its header alone.
TEST(Id3v2Tag, ReadingTakesTheTagAndNothingPastIt) {
  // Passes reads on to a file in memory and refuses writes, so code that wrote while reading would
  // get an error.
  class RecordingFile final : public BlockFile {
   public:
    explicit RecordingFile(Bytes bytes) : file_(std::move(bytes)) {}
    std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override {
      // Noted before the read is tried, so a request that fails counts too. It is the end of the
      // range asked for, not the number of bytes delivered.
      farthest = std::max(farthest, offset + static_cast<std::int64_t>(bytes.size()));
      return file_.ReadAt(offset, bytes);
    }
    std::error_code WriteAt(std::int64_t, std::span<const std::uint8_t>) override {
      return std::make_error_code(std::errc::permission_denied);
    }
    std::int64_t farthest = 0;

   private:
    MemoryFile file_;
  };
  const Bytes tag = Id3v2TagBytes({4, 0, {Frame(4, "TIT2", Latin1Text(kAkvarium1251))}, 30, {}, false, true});
  const Bytes file = Concat(tag, AudioBytes(500));
  struct Case {
    const char* name;
    Bytes file;
    bool present;
    std::int64_t farthest;
    Id3v2Problem problem;
  };
  // The farthest offset tells how reading went: 10 when the header was enough to decide, the tag's
  // full size when the tag was taken, footer included, and 0 when the file is too short to be
  // asked at all.
  const Case kCases[] = {
      {"a tag with its footer", file, true, static_cast<std::int64_t>(tag.size()), Id3v2Problem::None},
      {"a tag past the file's end", Bytes(file.begin(), file.begin() + 50), true, 10, Id3v2Problem::TagPastFile},
      {"no tag", AudioBytes(500), false, 10, Id3v2Problem::None},
      {"a file shorter than a header", BytesOf("ID3"), false, 0, Id3v2Problem::None},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RecordingFile recording(c.file);
    Id3v2Read read;
    // An error code converts to true when it holds an error, so false means the read went well,
    // also for a file without a tag.
    ASSERT_FALSE(ReadId3v2(recording, static_cast<std::int64_t>(c.file.size()), read));
    EXPECT_EQ(read.present, c.present);
    EXPECT_EQ(recording.farthest, c.farthest);
    if (!c.present) continue;
    Bytes replacement;
    // A tag longer than its file is no read error: it comes back as present, and the problem shows
    // only when its bytes are recoded.
    EXPECT_EQ(RecodeId3v2(read.bytes, replacement).problem, c.problem);
  }
}

TEST(TagFromId3v2, FieldsYearTrackAndNoGenre) {
  struct Case {
    const char* name;
    Id3v2Texts texts;
    std::string year;
    int track;  // -1: no ID3v1.1 track
  };
  // Only the part before the slash is the track, so "03/12" gives 3. A track has one byte and zero
  // means none there, so 1 to 255 fit. A year counts only if it starts with four digits:
  // "1998-05-01" gives 1998, "199x" and "98" give four spaces.
  const Case kCases[] = {
      {"a year and a track of a count", {U"T", U"A", U"B", U"1998-05-01", U"03/12"}, "1998", 3},
      {"the largest track", {U"T", {}, {}, U"2001", U"255"}, "2001", 255},
      {"a track too large", {U"T", {}, {}, {}, U"256"}, "    ", -1},
      {"track 0", {U"T", {}, {}, {}, U"0"}, "    ", -1},
      {"a track that is no number", {U"T", {}, {}, {}, U"A1"}, "    ", -1},
      {"a year that is no number", {U"T", {}, {}, U"199x", {}}, "    ", -1},
      {"a year too short", {U"T", {}, {}, U"98", {}}, "    ", -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TagFields cut;
    const TagBytes block = EncodeTag(TagFromId3v2(c.texts, cut));
    // The year follows the 3-byte mark and three fields of 30 bytes, 3 + 90 = 93, and takes 4
    // bytes.
    EXPECT_EQ(std::string(block.begin() + 93, block.begin() + 97), c.year);
    EXPECT_EQ(block[127], kNoGenre);
    // A zero at byte 125 announces that byte 126 is a track. Without a track the comment's space
    // filling must reach there, or a reader would take what follows for a number.
    if (c.track < 0) {
      EXPECT_EQ(block[125], ' ');
    } else {
      EXPECT_EQ(block[125], 0);
      EXPECT_EQ(block[126], c.track);
    }
  }
  TagFields cut;
  // One character more than the 30 a title can hold, so the last is dropped and the field is
  // marked as cut. The artist fits and must not be marked.
  const Text longTitle = Text(31, U'x');
  const TagRecord tag = TagFromId3v2({longTitle, U"Artist", {}, {}, {}}, cut);
  EXPECT_TRUE(cut.Has(TagField::Title));
  EXPECT_FALSE(cut.Has(TagField::Artist));
  EXPECT_EQ(tag.Title, Text(30, U'x'));
  // An artist alone is enough to build a tag, but an album is not, and an artist made of spaces
  // counts as none.
  EXPECT_TRUE(CanBuildTagFrom({{}, U"A", {}, {}, {}}));
  EXPECT_FALSE(CanBuildTagFrom({{}, U"  ", U"Album", {}, {}}));
}

}  // namespace
}  // namespace zorvint

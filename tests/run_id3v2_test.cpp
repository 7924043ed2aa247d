// A run that romanizes the ID3v2 tag too: what each file looks like
// afterwards, in place and in copy mode, and what its row says.

#include <gtest/gtest.h>

#include <algorithm>

#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "id3v2_bytes.h"
#include "recording_sink.h"
#include "run/recode_run.h"
#include "temp_folder.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

const std::string kAkvarium1251 = "\xC0\xEA\xE2\xE0\xF0\xE8\xF3\xEC";  // «Аквариум»
const Bytes kPicture = Id3v2FrameBytes(3, {"APIC", Concat(BytesOf(std::string("\0image/png\0\3\0", 13)), AudioBytes(64))});

Bytes Frame(const std::string& id, const Bytes& content) { return Id3v2FrameBytes(3, {id, content}); }

// A 2.3 tag whose frames are given, padded to size bytes in all.
Bytes TagOfSize(std::vector<Bytes> frames, std::size_t size) {
  Id3v2TagSpec layout{3, 0, std::move(frames), 0};
  layout.padding = size - Id3v2TagBytes(layout).size();
  return Id3v2TagBytes(layout);
}

RecodeOptions Options(const TempFolder& source, const TempFolder* output = nullptr) {
  RecodeOptions options{source.path(), output ? output->path() : fs::path(), output != nullptr, true};
  options.Id3v2 = true;
  return options;
}

// A built ID3v1 block: fields filled with spaces, no genre, and an
// ID3v1.1 track when one is given.
Bytes BuiltBlock(const std::string& title, const std::string& artist, const std::string& year = "    ",
                 int track = 0) {
  const auto field = [](std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
  };
  std::string comment = field("", 30);
  if (track > 0) comment[28] = '\0', comment[29] = static_cast<char>(track);
  return BytesOf("TAG" + field(title, 30) + field(artist, 30) + field("", 30) + field(year, 4) + comment + "\xFF");
}

struct FileCase {
  const char* name;
  Bytes before, after;
  std::optional<Id3v2Status> status;  // none: the row tells of no ID3v2 tag
  TagOutcome outcome;
  std::string title;  // the ID3v1 title the row shows
};

std::vector<FileCase> InPlaceCases() {
  const Bytes audio = AudioBytes(5000);
  // Over a megabyte, so that moving it on takes more than one piece.
  const Bytes longAudio = AudioBytes(2'500'000);
  const Bytes russianTitle = Frame("TIT2", Utf16Text({u"Город золотой"}));
  const Bytes latinTitle = Frame("TIT2", Latin1Text("Gorod zoloto'"));
  const Bytes growing = Frame("TPE1", Latin1Text(kAkvarium1251 + "\xD7\xD7\xD7"));  // Ч becomes Ch
  const Bytes grown = Frame("TPE1", Latin1Text("AkvariumChChCh"));
  const Bytes v1 = TagBlock(kAkvarium1251, "", "", "1998", "", 12);
  const Bytes v1After = TagBlock("Akvarium", "", "", "1998", "", 12);
  const Bytes oldTag = TagOfSize({russianTitle, kPicture}, 300);
  const Bytes pastTag = [&] {
    Bytes tag = TagOfSize({russianTitle}, 100);
    tag[17] = 0x7F;  // the frame runs past the tag
    return tag;
  }();
  const Bytes built = BuiltBlock("Gorod zoloto'", "AkvariumChChCh", "1986", 7);
  const Bytes dated = TagOfSize({russianTitle, growing, Frame("TYER", Latin1Text("1986")), Frame("TRCK", Latin1Text("7/12"))}, 400);
  std::vector<FileCase> cases = {
      {"in its room", Concat(Concat(oldTag, audio), v1), Concat(Concat(TagOfSize({latinTitle, kPicture}, 300), audio), v1After),
       Id3v2Status::Recoded, TagOutcome::Recoded, "Akvarium"},
      {"grown: the tag, 1024 bytes of padding, then the rest byte for byte",
       Concat(Concat(Id3v2TagBytes({3, 0, {kPicture, growing}, 0}), longAudio), v1After),
       Concat(Concat(Id3v2TagBytes({3, 0, {kPicture, grown}, 1024}), longAudio), v1After), Id3v2Status::Recoded,
       TagOutcome::Unchanged, "Akvarium"},
      {"no ID3v1 tag: one built from the ID3v2 tag", Concat(dated, audio),
       Concat(Concat(TagOfSize({latinTitle, grown, Frame("TYER", Latin1Text("1986")), Frame("TRCK", Latin1Text("7/12"))}, 400), audio), built),
       Id3v2Status::Recoded, TagOutcome::Built, "Gorod zoloto'"},
      {"no ID3v1 tag, and no title or artist: built from the name", Concat(TagOfSize({Frame("TALB", Latin1Text("A"))}, 50), audio),
       Concat(Concat(TagOfSize({Frame("TALB", Latin1Text("A"))}, 50), audio), BuiltBlock("f", "")),
       Id3v2Status::Unchanged, TagOutcome::Built, "f"},
      {"a damaged tag is kept; the ID3v1 tag is still done", Concat(Concat(pastTag, audio), v1),
       Concat(Concat(pastTag, audio), v1After), Id3v2Status::Kept, TagOutcome::Recoded, "Akvarium"},
      {"no ID3v2 tag", Concat(audio, v1), Concat(audio, v1After), std::nullopt, TagOutcome::Recoded, "Akvarium"},
  };
  return cases;
}

TEST(Id3v2Run, InPlaceEachFileBecomesWhatItShould) {
  for (const FileCase& c : InPlaceCases()) {
    SCOPED_TRACE(c.name);
    TempFolder source;
    WriteFile(source / "f.mp3", c.before);
    RecordingSink sink;
    RecodeRun(Options(source), sink);
    ASSERT_TRUE(sink.fileFailures.empty());
    ASSERT_EQ(sink.rows.size(), 1u);
    const ListRow& row = sink.rows[0];
    EXPECT_EQ(ReadFile(source / "f.mp3"), c.after);
    EXPECT_EQ(FolderNames(source.path()), std::vector<std::string>{"f.mp3"});
    EXPECT_EQ(row.Outcome, c.outcome);
    EXPECT_EQ(EncodeUtf8(row.Title.substr(0, row.Title.find_last_not_of(U' ') + 1)), c.title);
    ASSERT_EQ(row.Id3v2.has_value(), c.status.has_value());
    if (c.status) {
      EXPECT_EQ(row.Id3v2->status, *c.status);
      EXPECT_EQ(row.Id3v2->major, 3);
    }

    // A second run changes nothing and writes nothing.
    const auto real = MakeNativeFileSystem();
    FaultyFileSystem counting(*real, {});
    RecordingSink again;
    RecodeRun(Options(source), again, counting);
    EXPECT_EQ(ReadFile(source / "f.mp3"), c.after);
    const auto& operations = counting.operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "WriteAt"), 0);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "CopyToTemporary"), 0);
    ASSERT_EQ(again.rows.size(), 1u);
    if (c.status && *c.status != Id3v2Status::Kept) {
      EXPECT_EQ(again.rows[0].Id3v2->status, Id3v2Status::Unchanged);
      EXPECT_EQ(again.rows[0].Id3v2->texts, row.Id3v2->texts);
    }
  }
}

TEST(Id3v2Run, CopyModeRomanizesTheCopyAndLeavesTheSource) {
  for (const FileCase& c : InPlaceCases()) {
    SCOPED_TRACE(c.name);
    TempFolder source, output;
    WriteFile(source / "f.mp3", c.before);
    RecordingSink sink;
    RecodeRun(Options(source, &output), sink);
    ASSERT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(ReadFile(source / "f.mp3"), c.before);
    EXPECT_EQ(ReadFile(output / "f.mp3"), c.after);
    EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"f.mp3"});
  }
}

// A second copy run that finds the first one's copies (with --update in
// another folder, or into the source folder itself) writes nothing, a copy
// whose ID3v2 tag grew included; its row tells what a new copy would hold,
// its ID3v2 tag unchanged as its ID3v1 tag is.
TEST(Id3v2Run, ASecondCopyRunFindsTheFirstOnesCopiesUnchanged) {
  for (const bool intoSource : {false, true})
  for (const FileCase& c : InPlaceCases()) {
    SCOPED_TRACE(std::string(c.name) + (intoSource ? ", into the source folder" : ", --update"));
    TempFolder source, other;
    const TempFolder& output = intoSource ? source : other;
    WriteFile(source / "Ф.mp3", c.before);
    RecodeOptions options = Options(source, &output);
    options.KeepCurrentCopies = !intoSource;
    RecordingSink first;
    RecodeRun(options, first);
    ASSERT_EQ(first.rows.size(), 1u);
    const Bytes copy = ReadFile(output / "F.mp3");

    const auto real = MakeNativeFileSystem();
    FaultyFileSystem counting(*real, {});
    RecordingSink again;
    RecodeRun(options, again, counting);
    EXPECT_TRUE(again.fileFailures.empty());
    const auto& operations = counting.operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "CopyToTemporary"), 0);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "WriteAt"), 0);
    EXPECT_EQ(ReadFile(output / "F.mp3"), copy);
    const auto row = std::find_if(again.rows.begin(), again.rows.end(),
                                  [](const ListRow& r) { return EncodeUtf8(r.SourceName) == "Ф.mp3"; });
    ASSERT_NE(row, again.rows.end());
    EXPECT_EQ(row->Outcome, TagOutcome::Unchanged);
    EXPECT_EQ(row->Title, first.rows[0].Title);
    ASSERT_EQ(row->Id3v2.has_value(), c.status.has_value());
    if (!c.status) continue;
    EXPECT_EQ(row->Id3v2->status, *c.status == Id3v2Status::Kept ? Id3v2Status::Kept : Id3v2Status::Unchanged);
    EXPECT_EQ(row->Id3v2->problem, first.rows[0].Id3v2->problem);
    EXPECT_EQ(row->Id3v2->texts, first.rows[0].Id3v2->texts);
  }
}

// The copy that takes a file's place keeps the file's permission bits.
TEST(Id3v2Run, AFileRewrittenThroughACopyKeepsItsPermissions) {
  TempFolder source;
  const Bytes growing = Id3v2TagBytes({3, 0, {Frame("TIT2", Latin1Text("\xD7\xD7"))}, 0});
  WriteFile(source / "f.mp3", Concat(growing, AudioBytes(100)));
  const auto permissions = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(source / "f.mp3", permissions);
  RecordingSink sink;
  RecodeRun(Options(source), sink);
  ASSERT_EQ(sink.rows.size(), 1u);
  ASSERT_EQ(sink.rows[0].Id3v2->status, Id3v2Status::Recoded);
  EXPECT_EQ(ReadFile(source / "f.mp3").size(), growing.size() + 2 + 1024 + 100 + 128);
#ifndef _WIN32
  EXPECT_EQ(fs::status(source / "f.mp3").permissions() & fs::perms::all, permissions);
#endif
}

// Without the option the run stays what it was: the ID3v2 tag is neither
// read nor changed.
TEST(Id3v2Run, WithoutTheOptionNothingOfTheId3v2TagIsRead) {
  TempFolder source;
  const Bytes before = Concat(Concat(TagOfSize({Frame("TIT2", Latin1Text(kAkvarium1251))}, 100), AudioBytes(300)),
                              TagBlock(kAkvarium1251));
  WriteFile(source / "f.mp3", before);
  const auto real = MakeNativeFileSystem();
  FaultyFileSystem counting(*real, {});
  RecordingSink sink;
  RecodeOptions options = Options(source);
  options.Id3v2 = false;
  RecodeRun(options, sink, counting);
  const auto& operations = counting.operations();
  // The last block's read alone.
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "ReadAt"), 0);
  EXPECT_EQ(std::count(operations.begin(), operations.end(), "ReadToEnd"), 1);
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_FALSE(sink.rows[0].Id3v2);
  const Bytes after = ReadFile(source / "f.mp3");
  EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
}

// On a cold disk the ID3v2 tag at a file's start is a read of its own, so
// with the option the read-ahead reads each file's head too; without it, only
// the tail the ID3v1 step needs.
TEST(Id3v2Run, TheReadAheadReadsTheHeadsOnlyWithTheOption) {
  struct CountingHeads final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
      ++(head ? heads : tailsOnly);
      return real_.ReadTail(file, head, tail);
    }
    std::atomic<int> heads{0}, tailsOnly{0};
  };
  for (const bool id3v2 : {false, true}) {
    SCOPED_TRACE(id3v2 ? "--id3v2" : "ID3v1 only");
    TempFolder source;
    for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
      WriteFile(source / name, Concat(Concat(TagOfSize({Frame("TIT2", Latin1Text(kAkvarium1251))}, 100), AudioBytes(300)),
                                      TagBlock(kAkvarium1251)));
    const auto real = MakeNativeFileSystem();
    CountingHeads counting(*real);
    RecordingSink sink;
    RecodeOptions options = Options(source);
    options.Id3v2 = id3v2;
    options.ReadAheadFromTheStart = true;
    RecodeRun(options, sink, counting);
    EXPECT_EQ(sink.rows.size(), 3u);
    EXPECT_EQ(counting.heads, id3v2 ? 3 : 0);
    EXPECT_EQ(counting.tailsOnly, id3v2 ? 0 : 3);
  }
}

}  // namespace
}  // namespace zorvint

// Odd files, odd names and entries that are no files, run in both modes
// with tags built from names. Each case shares its folder with an ordinary
// file, which must come out recoded whatever the case did.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "recording_sink.h"
#include "run/recode_run.h"
#include "temp_folder.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

const std::string kOrdinary = "zz.mp3";
// 0xC0 is the Cyrillic А in Windows-1251, which the run turns into a Latin A. The file thus
// changes by its title alone, and one comparison of bytes shows whether it was done.
const Bytes kOrdinaryBefore = Concat(AudioBytes(50), TagBlock("\xC0"));
const Bytes kOrdinaryAfter = Concat(AudioBytes(50), TagBlock("A"));

// The block TagFromFileName builds, as bytes.
Bytes BuiltTag(const std::string& title, const std::string& artist) {
  // The order is title, artist, album, year and comment. A field must fit its width, or the
  // unsigned subtraction that sizes the padding wraps round.
  std::string block = "TAG";
  for (const std::string& field : {title, artist, std::string(), std::string(), std::string()}) {
    // TAG and three fields of 30 make 93 bytes, which is where the four-byte year begins. The
    // comment and the genre byte then bring the block to 3 + 90 + 4 + 30 + 1 = 128.
    const std::size_t width = block.size() == 93 ? 4 : 30;
    block += field + std::string(width - field.size(), ' ');
  }
  block.push_back('\xFF');  // no genre
  return BytesOf(block);
}

Bytes Bytes1(std::uint8_t byte) { return Bytes(1, byte); }

// Writes the marker over the first bytes of a valid block. With a marker of three bytes the size
// stays 128, so the marker is the one thing that can keep the block from being a tag.
Bytes MarkedBlock(const std::string& marker) {
  Bytes block = TagBlock(kPesnya1251);
  std::copy(marker.begin(), marker.end(), block.begin());
  return block;
}

// One odd file and what both modes should make of it. The table fills it by position, so a new
// field belongs at the end with a default, or the entries in Cases shift.
struct Case {
  std::string trace;
  std::string name;  // bytes of the name in the source folder
  Bytes before;
  Bytes after;       // the work file afterwards
  Text shownName;    // the row's name in place
  Text title, artist, album;
  // Left empty where copyFails is set, since no copy is expected then.
  std::string copyName;
  // When set, a copying run must report this failure, while the run in place must still succeed.
  std::optional<FileFailureKind> copyFails;
  TagOutcome outcome = TagOutcome::Built;
  // The fields whose text had to be shortened to fit the tag.
  TagFields cut = {};
};

TagFields TitleOnly() {
  TagFields fields;
  fields.Add(TagField::Title);
  return fields;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  // Adds a case in which no tag is found: the bytes stay as they were and a block built from the
  // name follows them. The row shows the same title and artist, padded, with an empty album.
  const auto built = [&](std::string trace, std::string name, Bytes before, std::string title, std::string artist,
                         std::string copyName) {
    Text shown = DecodeFileName(name);
    cases.push_back({std::move(trace), name, before, Concat(before, BuiltTag(title, artist)), std::move(shown),
                     Padded(DecodeUtf8(title).value()), Padded(DecodeUtf8(artist).value()), Padded(U""),
                     std::move(copyName), std::nullopt});
  };
  // The sizes lie around the 128 bytes of a tag, where reading the end of a file could reach
  // before its start. The file s127.mp3, for one, must end up with 127 + 128 = 255 bytes and the
  // title s127.
  for (std::size_t size : {0u, 1u, 127u, 128u, 129u}) {
    const std::string name = "s" + std::to_string(size) + ".mp3";
    built(std::to_string(size) + " bytes without a tag", name, AudioBytes(size), "s" + std::to_string(size), "",
          name);
  }
  // The tag starts at offset 0, so there is no audio in front of it and the file must stay at 128
  // bytes.
  cases.push_back({"128 bytes, all of them a tag", "t128.mp3", TagBlock("\xC0"), TagBlock("A"), U"t128.mp3", U"A",
                   U"", U"", "t128.mp3", std::nullopt, TagOutcome::Recoded});
  cases.push_back({"129 bytes, a tag after one byte", "t129.mp3", Concat(Bytes1(7), TagBlock("\xC1")),
                   Concat(Bytes1(7), TagBlock("B")), U"t129.mp3", U"B", U"", U"", "t129.mp3", std::nullopt,
                   TagOutcome::Recoded});
  // Without its last byte the block is too short for a tag, though it begins like one. It is kept
  // as audio, and a new tag goes after its 127 bytes.
  Bytes cutTag = TagBlock("\xC0");
  cutTag.pop_back();
  built("127 bytes that begin with TAG", "short.mp3", cutTag, "short", "", "short.mp3");
  // The last 128 bytes now start one byte into the old block, with AG and not TAG. The old block
  // therefore counts as audio and a second one is appended.
  built("a tag followed by one more byte", "plus1.mp3", Concat(TagBlock(kPesnya1251), Bytes1(7)), "plus1", "",
        "plus1.mp3");
  built("a tag followed by audio", "plus.mp3", Concat(TagBlock(kPesnya1251), AudioBytes(300)), "plus", "",
        "plus.mp3");
  // The marker must match in case and in all three bytes. The explicit length keeps the NUL in the
  // last one, where a plain literal would stop at TA.
  for (const std::string& marker : {std::string("tag"), std::string("Tag"), std::string("TAg"), std::string("tAG"),
                                    std::string("TA\0", 3)}) {
    // A file name cannot hold a NUL, so the name and the trace use the part before it: m-TA.mp3
    // gives the artist m and the title TA.
    const std::string readable = marker.substr(0, marker.find('\0'));
    built("marker \"" + readable + "\" is no tag", "m-" + readable + ".mp3",
          Concat(AudioBytes(40), MarkedBlock(marker)), readable, "m", "m-" + readable + ".mp3");
  }
  // Both sides of the hyphen are empty, so a tag with blank title and artist is still built.
  built("a name of only a hyphen", "-.mp3", AudioBytes(20), "", "", "-.mp3");
  // The first piece is the artist and the second the title; c and d reach neither. The upper-case
  // extension is accepted and kept in the copy's name.
  built("more hyphens than two", "a-b-c-d.MP3", AudioBytes(20), "b", "a", "a-b-c-d.MP3");
  // Spaces are trimmed from the pieces for the tag, but the copy's name keeps them.
  built("spaces around the pieces", EncodeUtf8(U"  Ветер -  Песня  .mp3"), AudioBytes(20), "Pesnya", "Veter",
        "  Veter -  Pesnya  .mp3");
  // Trimming takes spaces and leaves tabs, so the artist keeps both of its tabs while the title
  // loses its spaces.
  built("tabs stay", EncodeUtf8(U"\tТаб\t- x .mp3"), AudioBytes(20), "x", "\tTab\t", "\tTab\t- x .mp3");
  built("a name that is not UTF-8 is read as Windows-1251", kPesnya1251 + ".mp3", AudioBytes(20), "Pesnya", "",
        "Pesnya.mp3");
  // 120 Щ: 240 bytes here, 360 once transliterated, past the 255 a name may have.
  const std::string longName = Repeat(EncodeUtf8(U"Щ"), 120) + ".mp3";
  // In place the file keeps its name, so the long transliteration matters just to the copy. The
  // title is cut in both modes: ten times the three bytes of Sh' fill its 30 bytes, which is why
  // the title is marked as cut.
  cases.push_back({"a name too long once transliterated", longName, AudioBytes(20),
                   Concat(AudioBytes(20), BuiltTag(Repeat("Sh'", 10), "")), DecodeUtf8(longName).value(),
                   Padded(DecodeUtf8(Repeat("Sh'", 10)).value()), Padded(U""), Padded(U""), "",
                   FileFailureKind::NameTooLong, TagOutcome::Built, TitleOnly()});
  return cases;
}

class BadInputTest : public ::testing::Test {
 protected:
  // An in-place run gets the output folder too, though nothing should be written there. The last
  // option turns on tags built from names.
  void Run(bool copy) { RecodeRun({source.path(), output.path(), copy, true}, sink); }

  // The ordinary name is plain ASCII, so the copy has the same name and just the folder depends on
  // the mode.
  void ExpectOrdinaryFileDone(bool copy) {
    const fs::path work = copy ? output / kOrdinary : source / kOrdinary;
    EXPECT_EQ(ReadFile(work), kOrdinaryAfter);
    EXPECT_NE(RowNamed(U"zz.mp3"), nullptr);
  }

  // Looks a row up by name, so the tests need not rely on the order of the rows. The pointer leads
  // into the sink and is good until the sink is reset.
  const ListRow* RowNamed(const Text& name) const {
    for (const auto& row : sink.rows)
      if (row.Name == name) return &row;
    return nullptr;
  }

  TempFolder source;
  TempFolder output;
  RecordingSink sink;
};

TEST_F(BadInputTest, OddFilesAndNames) {
  for (const Case& c : Cases()) {
    for (bool copy : {false, true}) {
      SCOPED_TRACE((copy ? "copy, " : "in place, ") + c.trace);
      // The fixture lives through the whole loop, so the sink and both folders are cleared by
      // hand. Otherwise rows and files of the last case would be counted in this one.
      sink = {};
      for (const auto& folder : {source.path(), output.path()})
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
      WriteFile(source.path() / c.name, c.before);
      WriteFile(source / kOrdinary, kOrdinaryBefore);

      Run(copy);

      ExpectOrdinaryFileDone(copy);
      // Progress counts a file whose copy failed as well, so two calls are due in every case.
      EXPECT_EQ(sink.progress.size(), 2u);
      if (!copy) {
        EXPECT_TRUE(sink.fileFailures.empty());
        EXPECT_EQ(ReadFile(source.path() / c.name), c.after);
        ASSERT_EQ(sink.rows.size(), 2u);
        ASSERT_NE(RowNamed(c.shownName), nullptr);
        // The name appears twice: first as the name after the run, last as the source name. In
        // place the two are equal.
        ListRow expected{c.shownName, c.title, c.artist, c.album, c.outcome, c.cut, c.shownName};
        expected.Encoding = RowNamed(c.shownName)->Encoding;  // not what these cases are about
        EXPECT_EQ(*RowNamed(c.shownName), expected);
        continue;
      }
      // A copying run must leave the source bytes alone, whether or not the copy succeeded.
      EXPECT_EQ(ReadFile(source.path() / c.name), c.before);
      if (c.copyFails) {
        ASSERT_EQ(sink.fileFailures.size(), 1u);
        EXPECT_EQ(sink.fileFailures[0].kind, *c.copyFails);
        EXPECT_EQ(sink.fileFailures[0].name, c.shownName);
        // The failed copy must leave nothing behind, not even a partial file.
        EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{kOrdinary});
        continue;
      }
      EXPECT_TRUE(sink.fileFailures.empty());
      std::vector<std::string> copies = {c.copyName, kOrdinary};
      // The vectors are compared element by element, so the expected names are put in order first.
      std::sort(copies.begin(), copies.end());
      EXPECT_EQ(FolderNames(output.path()), copies);
      EXPECT_EQ(ReadFile(output / c.copyName), c.after);
      ASSERT_EQ(sink.rows.size(), 2u);
      const Text copyName = DecodeUtf8(c.copyName).value();
      ASSERT_NE(RowNamed(copyName), nullptr);
      // Here the row carries the transliterated name of the copy, with the name in the source
      // folder last.
      ListRow expected{copyName, c.title, c.artist, c.album, c.outcome, c.cut, c.shownName};
      expected.Encoding = RowNamed(copyName)->Encoding;
      EXPECT_EQ(*RowNamed(copyName), expected);
    }
  }
}

// None of these is an ordinary file: none gets a row, a failure, a copy or
// a tag, and none may block the run (a FIFO opened for reading would).
TEST_F(BadInputTest, EntriesThatAreNoOrdinaryFiles) {
  struct Entry {
    const char* name;
    std::function<void(const fs::path& entry)> make;
  };
  // The .mp3 entry is a regular file with nothing before the extension. Its bytes are kept for
  // comparison, as its type alone would not show a change.
  const Bytes hidden = AudioBytes(30);
  const Entry kEntries[] = {
      {".mp3", [&](const fs::path& entry) { WriteFile(entry, hidden); }},
      {"folder.mp3", [](const fs::path& entry) { fs::create_directory(entry); }},
      {"fifo.mp3", [](const fs::path& entry) { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
      {"dangling.mp3", [](const fs::path& entry) { fs::create_symlink("nowhere.mp3", entry); }},
      {"loop.mp3", [](const fs::path& entry) { fs::create_symlink("loop.mp3", entry); }},
      {"folder-link.mp3",
       [](const fs::path& entry) {
         // The folder itself has no .mp3 ending, so the link is what puts such a name in the
         // listing. Its relative target is resolved from the folder the link stands in.
         fs::create_directory(entry.parent_path() / "folder");
         fs::create_directory_symlink("folder", entry);
       }},
  };
  for (bool copy : {false, true}) {
    for (const auto& e : kEntries) {
      SCOPED_TRACE(std::string(copy ? "copy, " : "in place, ") + e.name);
      sink = {};
      for (const auto& folder : {source.path(), output.path()})
        for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
      e.make(source / e.name);
      WriteFile(source / kOrdinary, kOrdinaryBefore);
      // Looks at the entry itself without following links; following loop.mp3 would end in an
      // error, and dangling.mp3 would seem not to exist.
      const auto typeBefore = fs::symlink_status(source / e.name).type();

      Run(copy);

      ExpectOrdinaryFileDone(copy);
      EXPECT_EQ(sink.rows.size(), 1u);
      EXPECT_TRUE(sink.fileFailures.empty());
      // A single call with a total of 1 shows that the odd entry was left out of the count from
      // the start, not skipped at its turn.
      EXPECT_EQ(sink.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}}));
      EXPECT_EQ(fs::symlink_status(source / e.name).type(), typeBefore);
      if (typeBefore == fs::file_type::regular) {
        EXPECT_EQ(ReadFile(source / e.name), hidden);
      }
      if (copy) {
        EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{kOrdinary});
      }
    }
  }
}

TEST_F(BadInputTest, FoldersThatAreNoFolders) {
  WriteFile(source / kOrdinary, kOrdinaryBefore);
  // These stand in the output folder, so the source folder holds nothing but the ordinary file.
  const fs::path file = output / "file", fifo = output / "fifo", dangling = output / "dangling";
  WriteFile(file, AudioBytes(10));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("nowhere", dangling);
  struct Case {
    const char* name;
    RecodeOptions options;
    RunFailureKind kind;
    std::errc error;
  };
  // The in-place cases leave the output path empty. A file or FIFO gives not_a_directory, whereas
  // a dangling link leads to nothing and gives no_such_file_or_directory.
  const Case kCases[] = {
      {"copy from a file", {file, output.path(), true, true}, RunFailureKind::SourceFolderMissing,
       std::errc::not_a_directory},
      {"from a FIFO", {fifo, {}, false, true}, RunFailureKind::SourceFolderMissing, std::errc::not_a_directory},
      {"from a dangling link", {dangling, {}, false, true}, RunFailureKind::SourceFolderMissing,
       std::errc::no_such_file_or_directory},
      {"copy into a file", {source.path(), file, true, true}, RunFailureKind::OutputFolderMissing,
       std::errc::not_a_directory},
      {"copy into a FIFO", {source.path(), fifo, true, true}, RunFailureKind::OutputFolderMissing,
       std::errc::not_a_directory},
  };
  // The folders are set up once for all cases, which works because a refused run must change
  // nothing. The checks at the end of each pass confirm that for the next.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink = {};
    RecodeRun(c.options, sink);
    // A bad folder ends the run with one failure of the run itself, before any file gets a row.
    ASSERT_EQ(sink.runFailures.size(), 1u);
    EXPECT_EQ(sink.runFailures[0].kind, c.kind);
    EXPECT_EQ(sink.runFailures[0].error, c.error);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(ReadFile(file), AudioBytes(10));
    EXPECT_EQ(ReadFile(source / kOrdinary), kOrdinaryBefore);
    EXPECT_EQ(fs::symlink_status(fifo).type(), fs::file_type::fifo);
  }
}

}  // namespace
}  // namespace zorvint

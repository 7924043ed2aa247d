/*
 * Checks whole recoding runs on real files in temporary folders, and the choice and order of the
 * names such a run works through. A typical test writes files made of audio bytes and a 128-byte
 * tag block, runs RecodeRun in place or into an output folder, then compares the bytes on disk
 * with the rows, failures and progress that the sink recorded. Tests of faults, operation counts
 * and read-ahead pass RecodeRun a file system that wraps the native one, so the real work still
 * happens underneath. A sink adds up what successive runs report, so tests that loop over cases
 * reset it or make a new one.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "recording_sink.h"
#include "run/mp3_listing.h"
#include "run/recode_run.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

// «Ветер - Песня.mp3» and «Песня» in UTF-8 (names) and Windows-1251 (tags).
const std::string kVeterPesnyaName = "\xD0\x92\xD0\xB5\xD1\x82\xD0\xB5\xD1\x80 - "
                                     "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3";
// This name and the next both transliterate to "Gara.mp3", which the tests of clashing names rely
// on.
const std::string kZhara = "\xD0\x96\xD0\xB0\xD1\x80\xD0\xB0.mp3";  // «Жара.mp3»
const std::string kGara = "\xD0\x93\xD0\xB0\xD1\x80\xD0\xB0.mp3";   // «Гара.mp3»

// Gives each test its own source and output folders and a sink; Run uses RecodeRun's own file
// system, while the tests that need a wrapped one call RecodeRun themselves.
class RecodeRunTest : public ::testing::Test {
 protected:
  // The fields are the source folder, the output folder, whether to copy, and whether a file
  // without a tag gets one built from its name.
  RecodeOptions CopyOptions() const { return {source.path(), output.path(), true, true}; }
  RecodeOptions InPlaceOptions() const { return {source.path(), {}, false, true}; }

  void Run(const RecodeOptions& options) { RecodeRun(options, sink); }

  TempFolder source;
  TempFolder output;
  RecordingSink sink;
};

TEST_F(RecodeRunTest, CopyModeRecodesTheCopyUnderItsNewNameAndLeavesTheSource) {
  // The artist bytes are «Ветер» in Windows-1251. "Album" is plain ASCII and must come through the
  // recoding unchanged.
  const Bytes original = Concat(AudioBytes(3000), TagBlock(kPesnya1251, "\xC2\xE5\xF2\xE5\xF0", "Album"));
  WriteFile(source / kVeterPesnyaName, original);

  Run(CopyOptions());

  EXPECT_EQ(ReadFile(source / kVeterPesnyaName), original);
  EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"Veter - Pesnya.mp3"});
  EXPECT_EQ(ReadFile(output / "Veter - Pesnya.mp3"), Concat(AudioBytes(3000), TagBlock("Pesnya", "Veter", "Album")));
  ASSERT_EQ(sink.rows.size(), 1u);
  // The row carries both names: the copy's transliterated name first, the source's original name
  // near the end.
  EXPECT_EQ(sink.rows[0], (ListRow{U"Veter - Pesnya.mp3", U"Pesnya", U"Veter", U"Album", TagOutcome::Recoded, {},
                                     U"Ветер - Песня.mp3", TagEncoding::Cp1251}));
  EXPECT_EQ(sink.copyGroup, std::vector<bool>{true});
  EXPECT_EQ(sink.progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 1}}));
}

TEST_F(RecodeRunTest, InPlaceChangesOnlyTheTagBlockAndKeepsTheName) {
  // The year 1998 and genre 17 are there to show that recoding the text fields leaves the rest of
  // the block alone.
  WriteFile(source / kVeterPesnyaName, Concat(AudioBytes(3000), TagBlock(kPesnya1251, "", "", "1998", "", 17)));

  Run(InPlaceOptions());

  EXPECT_EQ(FolderNames(source.path()), std::vector<std::string>{kVeterPesnyaName});
  EXPECT_EQ(ReadFile(source / kVeterPesnyaName), Concat(AudioBytes(3000), TagBlock("Pesnya", "", "", "1998", "", 17)));
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0], (ListRow{U"Ветер - Песня.mp3", U"Pesnya", U"", U"", TagOutcome::Recoded, {},
                                     U"Ветер - Песня.mp3", TagEncoding::Cp1251}));
  EXPECT_EQ(sink.copyGroup, std::vector<bool>{false});
}

TEST_F(RecodeRunTest, ABuiltTagIsAppendedAndEveryEarlierByteKept) {
  const Bytes audio = AudioBytes(3'000'000);
  WriteFile(source / kVeterPesnyaName, audio);

  Run(InPlaceOptions());

  const Bytes after = ReadFile(source / kVeterPesnyaName);
  ASSERT_EQ(after.size(), 3'000'128u);
  EXPECT_TRUE(std::equal(audio.begin(), audio.end(), after.begin()));
  // The text fields of a built tag are padded with spaces, so they are laid over the block by
  // hand: 6 + 24 bytes of title, 5 + 25 of artist and 64 for album, year and comment (30 + 4 +
  // 30). Starting at offset 3 keeps the marker, and the 124 bytes end just before the genre, the
  // last byte.
  Bytes expectedTag = TagBlock("", "", "", "", "", kNoGenre);
  const std::string fields = "Pesnya" + std::string(24, ' ') + "Veter" + std::string(25, ' ') + std::string(64, ' ');
  std::copy(fields.begin(), fields.end(), expectedTag.begin() + 3);
  EXPECT_EQ(Bytes(after.end() - 128, after.end()), expectedTag);
  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0], (ListRow{U"Ветер - Песня.mp3", Padded(U"Pesnya"), Padded(U"Veter"), Padded(U""), TagOutcome::Built, {},
                                     U"Ветер - Песня.mp3"}));
}

// The block holds Windows-1251 bytes, '?' for a letter the code page lacks;
// the row shows the letters of the name.
TEST_F(RecodeRunTest, ABuiltTagsRowShowsLettersTheBlockCannotHold) {
  WriteFile(source / "\xE6\x9D\xB1\xE4\xBA\xAC - \xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.mp3", AudioBytes(10));  // «東京 - Ночь»

  Run(InPlaceOptions());

  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0].Artist, Padded(U"東京"));
  EXPECT_EQ(sink.rows[0].Title, Padded(U"Noch'"));
  const Bytes after = ReadFile(source / "\xE6\x9D\xB1\xE4\xBA\xAC - \xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C.mp3");
  ASSERT_EQ(after.size(), 138u);
  // The artist starts at byte 43: 10 audio bytes, 3 of the marker and 30 of the title. Two letters
  // the code page lacks give two question marks, and then the padding begins.
  EXPECT_EQ(Bytes(after.begin() + 43, after.begin() + 46), BytesOf("?? "));
}

TEST_F(RecodeRunTest, WithoutTagsFromNamesAFileWithoutATagKeepsEveryByte) {
  const Bytes audio = AudioBytes(500);
  WriteFile(source / "song.mp3", audio);
  // In place runs first and must leave the source as it was, because the copy pass starts from the
  // same file.
  for (bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy mode" : "in place");
    sink = {};
    Run({source.path(), output.path(), copy, false});
    EXPECT_EQ(ReadFile(source / "song.mp3"), audio);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0], (ListRow{U"song.mp3", U"", U"", U"", TagOutcome::Untagged, {}, U"song.mp3"}));
  }
  EXPECT_EQ(ReadFile(output / "song.mp3"), audio);
}

TEST_F(RecodeRunTest, ShortFilesHaveNoTagAndGetOneAppended) {
  // Up to 127 bytes a file cannot hold a block. At 128 it could, but these bytes lack the marker,
  // so that file must get a tag appended too and end at 256 bytes.
  for (std::size_t size : {0u, 1u, 127u, 128u}) {
    SCOPED_TRACE(size);
    WriteFile(source / ("s" + std::to_string(size) + ".mp3"), AudioBytes(size));
  }
  // The opposite case at the same length: the whole file is one tag block, so it is rewritten in
  // place and stays at 128 bytes.
  WriteFile(source / "t128.mp3", TagBlock("\xC0"));

  Run(InPlaceOptions());

  for (std::size_t size : {0u, 1u, 127u, 128u}) {
    SCOPED_TRACE(size);
    const Bytes after = ReadFile(source / ("s" + std::to_string(size) + ".mp3"));
    ASSERT_EQ(after.size(), size + 128);
    EXPECT_EQ(Bytes(after.begin(), after.begin() + static_cast<long>(size)), AudioBytes(size));
  }
  EXPECT_EQ(ReadFile(source / "t128.mp3"), TagBlock("A"));
  EXPECT_TRUE(sink.fileFailures.empty());
}

// More cases of like names: run_hostile_test.cpp.
TEST_F(RecodeRunTest, NamesThatTransliterateAlikeGiveACopyEach) {
  // «Г» sorts before «Ж», so this file is handled first and takes the plain name; the second one
  // gets the number.
  WriteFile(source / kGara, Concat(AudioBytes(10), TagBlock("first")));
  WriteFile(source / kZhara, Concat(AudioBytes(20), TagBlock("second")));

  Run(CopyOptions());

  EXPECT_EQ(sink.rowNames(), (std::vector<std::string>{"Gara.mp3", "Gara (2).mp3"}));
  // The order differs from the rows above, which follow the run: here the space (0x20) of "Gara
  // (2)" comes before the dot (0x2E) of "Gara.mp3".
  EXPECT_EQ(FolderNames(output.path()), (std::vector<std::string>{"Gara (2).mp3", "Gara.mp3"}));
  EXPECT_EQ(ReadFile(output / "Gara.mp3"), Concat(AudioBytes(10), TagBlock("first")));
  EXPECT_EQ(ReadFile(output / "Gara (2).mp3"), Concat(AudioBytes(20), TagBlock("second")));
}

TEST_F(RecodeRunTest, ASecondRunChangesNothing) {
  WriteFile(source / kVeterPesnyaName, Concat(AudioBytes(100), TagBlock(kPesnya1251)));
  WriteFile(source / "untagged.mp3", AudioBytes(100));
  Run(InPlaceOptions());
  const Bytes tagged = ReadFile(source / kVeterPesnyaName);
  const Bytes built = ReadFile(source / "untagged.mp3");
  ASSERT_EQ(built.size(), 228u);
  const std::int64_t before = ModificationTime(source / "untagged.mp3");
  // ModificationTime must have given a real value: two failed calls would both return -1, and the
  // comparison after the second run would pass without testing anything.
  ASSERT_NE(before, -1);
  // Lets the clock move on, so that a needless write in the second run would show as a different
  // modification time even if it wrote the same bytes.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));

  Run(InPlaceOptions());

  EXPECT_EQ(ReadFile(source / kVeterPesnyaName), tagged);
  EXPECT_EQ(ReadFile(source / "untagged.mp3"), built);
  EXPECT_EQ(ModificationTime(source / "untagged.mp3"), before);
  // The sink is not reset between the runs, so rows 0 and 1 come from the first and rows 2 and 3
  // from the second.
  ASSERT_EQ(sink.rows.size(), 4u);
  // The same rows, but each tag now recodes to itself.
  EXPECT_EQ(sink.rows[0].Outcome, TagOutcome::Built);
  // Latin names sort before Cyrillic ones, so row 0 is untagged.mp3 and row 1 the file with the
  // Russian name.
  EXPECT_EQ(sink.rows[1].Outcome, TagOutcome::Recoded);
  for (std::size_t i : {0u, 1u}) {
    ListRow again = sink.rows[i];
    again.Outcome = TagOutcome::Unchanged;
    again.Encoding = TagEncoding::Ascii;  // the Russian letters are gone
    EXPECT_EQ(sink.rows[i + 2], again);
  }
}

// On Windows hidden files are marked by attributes: run_windows_test.cpp.
#ifndef _WIN32
TEST_F(RecodeRunTest, OnlyOrdinaryMp3FilesInCaseInsensitiveOrder) {
  for (const char* name : {"b.mp3", "A.MP3", "c.Mp3", ".hidden.mp3", "notes.txt", "mp3", "x.mp3.bak"})
    WriteFile(source / name, AudioBytes(10));
  // From here on come entries with an MP3 name that are not ordinary files: a folder, a link to a
  // file, a link to nothing and a link to itself. Of these, the link to a file alone may be
  // reported.
  fs::create_directory(source / "folder.mp3");
  fs::create_symlink(source / "b.mp3", source / "link.mp3");
  fs::create_symlink(source / "nowhere", source / "dangling.mp3");
  fs::create_symlink(source / "loop.mp3", source / "loop.mp3");
  // Opening a FIFO for reading waits for a writer, so a run that took this one for a file could
  // hang.
  ASSERT_EQ(::mkfifo((source / "fifo.mp3").c_str(), 0600), 0);

  Run({source.path(), {}, false, false});

  // A link to a file is listed, but in place nothing is written through it.
  EXPECT_EQ(sink.rowNames(), (std::vector<std::string>{"A.MP3", "b.mp3", "c.Mp3"}));
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].name, U"link.mp3");
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::IsLink);
}
#endif

// Goes through u8string so that the bytes are read as UTF-8 on every platform; a path made from a
// plain string would use the system's code page on Windows.
fs::path Utf8Name(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

// SelectMp3Files returns indices into the list it was given, in the order of the run, so each is
// looked up in names again. On POSIX the bytes pass through unchanged, which lets a test expect
// names that are not valid UTF-8.
std::vector<std::string> SelectedInOrder(const std::vector<fs::path>& paths) {
  NameList names;
  for (const auto& path : paths) names.Add(path.native());
  std::vector<std::string> selected;
  for (const std::size_t i : SelectMp3Files(names)) {
    const std::u8string name = fs::path(NativeString(names[i])).u8string();
    selected.emplace_back(name.begin(), name.end());
  }
  return selected;
}

// Names are compared by their characters with Latin and Cyrillic case
// folded, then, between names equal but for case, by their spelling.
TEST(SelectMp3Files, KeepsMp3NamesInCaseInsensitiveOrder) {
  // Four of these must be dropped: x.mp3.bak, mp3 without a dot, notes.txt, and the name whose
  // extension only looks like mp3 because two of its letters are Cyrillic. A bare ".mp3" stays.
  const std::vector<std::string> listed = {
      "b.mp3", "a.mp3", "A.MP3", "Zebra.mp3", "_x.mp3", "[y].mP3", "x.mp3.bak", "mp3", "notes.txt",
      "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0.mp3",          // «ёлка»
      "\xD0\xAF\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE.mp3",  // «Яблоко»
      "\xD0\x81\xD0\xB6.MP3",                           // «Ёж»
      "\xD1\x8F\xD0\xBC\xD0\xB0.mp3",                    // «яма»
      "\xD0\x95\xD0\xBB\xD1\x8C.mp3",                    // «Ель»
      "\xD1\x92.mp3", "\xD0\x82.mp3",                      // «ђ», «Ђ»
      "\xC3\xA4.mp3", "\xC3\x84.mp3",                      // «ä», «Ä»: not folded
      "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.\xD0\xBC\xD1\x80" "3",  // «файл.мр3», Cyrillic м р
      "10.mp3", "9.mp3", ".mp3",
  };
  std::vector<fs::path> names;
  for (const auto& name : listed) names.push_back(Utf8Name(name));
  // Letters compare by their lower-case form: '[' (0x5B) and '_' (0x5F) come before 'a' (0x61),
  // though not before 'A' (0x41). Digits are single characters, so 10 precedes 9. «ё» is U+0451,
  // past «я» at U+044F, so «Ёж» follows «яма». «Ä» and «ä» stand by code point between Latin and
  // Cyrillic.
  const std::vector<std::string> expected = {
      ".mp3", "10.mp3", "9.mp3", "[y].mP3", "_x.mp3", "A.MP3", "a.mp3", "b.mp3", "Zebra.mp3",
      "\xC3\x84.mp3", "\xC3\xA4.mp3",
      "\xD0\x95\xD0\xBB\xD1\x8C.mp3",
      "\xD0\xAF\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBA\xD0\xBE.mp3",
      "\xD1\x8F\xD0\xBC\xD0\xB0.mp3",
      "\xD0\x81\xD0\xB6.MP3",
      "\xD1\x91\xD0\xBB\xD0\xBA\xD0\xB0.mp3",
      "\xD0\x82.mp3", "\xD1\x92.mp3",
  };
  EXPECT_EQ(SelectedInOrder(names), expected);
  // Feeding the same names backwards would expose names that compare equal, because those would
  // keep the order of the listing.
  std::reverse(names.begin(), names.end());
  EXPECT_EQ(SelectedInOrder(names), expected) << "the order does not depend on the listing's";
}

#ifndef _WIN32
// A name that is not UTF-8 is read as Windows-1251 and takes its place
// among the others by its characters.
TEST(SelectMp3Files, ANameInWindows1251SortsByItsCharacters) {
  const std::vector<fs::path> names = {
      "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBE\xD0\xBA.mp3",  // «Песок» in UTF-8
      "\xCF\xE5\xF1\xED\xFF.MP3",                     // «Песня» in Windows-1251
      "\xEF\xE0\xF0.mp3",                             // «пар» in Windows-1251
      "\x82\xE0.mp3",                                 // «‚а»: U+201A, past the Cyrillic block
  };
  // «пар» comes first because «а» precedes «е». The other two agree up to the fourth letter, where
  // «н» precedes «о», so the Windows-1251 name lands before the UTF-8 one.
  EXPECT_EQ(SelectedInOrder(names), (std::vector<std::string>{"\xEF\xE0\xF0.mp3", "\xCF\xE5\xF1\xED\xFF.MP3",
                                                               "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBE\xD0\xBA.mp3",
                                                               "\x82\xE0.mp3"}));
}
#endif

TEST_F(RecodeRunTest, AMissingOrEmptyFolderStopsTheRunBeforeAnyFile) {
  // An ordinary file the run could recode: each case checks that it kept its bytes, so the folders
  // must be checked before any file is touched.
  WriteFile(source / "a.mp3", AudioBytes(10));
  WriteFile(source / "plain-file", AudioBytes(10));
  struct Case {
    const char* name;
    RecodeOptions options;
    RunFailureKind kind;
    fs::path folder;
  };
  // Used as source and as output; the last check of the test makes sure that no run created it.
  const fs::path missing = source / "missing";
  const Case kCases[] = {
      {"empty source", {"", output.path(), false, true}, RunFailureKind::SourceFolderEmpty, {}},
      {"missing source", {missing, output.path(), false, true}, RunFailureKind::SourceFolderMissing, missing},
      {"source is a file", {source / "plain-file", {}, false, true}, RunFailureKind::SourceFolderMissing,
       source / "plain-file"},
      {"empty output in copy mode", {source.path(), "", true, true}, RunFailureKind::OutputFolderEmpty, {}},
      {"missing output in copy mode", {source.path(), missing, true, true}, RunFailureKind::OutputFolderMissing,
       missing},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink = {};
    Run(c.options);
    ASSERT_EQ(sink.runFailures.size(), 1u);
    EXPECT_EQ(sink.runFailures[0].kind, c.kind);
    EXPECT_EQ(sink.runFailures[0].folder, c.folder);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(sink.progress.empty());
    EXPECT_EQ(ReadFile(source / "a.mp3"), AudioBytes(10));
  }
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(RecodeRunTest, CopyOntoItselfRecodesInPlace) {
  WriteFile(source / "latin.mp3", Concat(AudioBytes(50), TagBlock("\xC0")));
  std::vector<fs::path> targets = {source.path()};
#ifndef _WIN32  // links need a privilege on Windows
  // The link has another path but leads to the same folder, so comparing the two paths as text
  // would not notice that source and output are one.
  fs::create_directory_symlink(source.path(), output / "same");
  targets.push_back(output / "same");
#endif
  for (const fs::path& target : targets) {
    SCOPED_TRACE(target.string());
    sink = {};
    // Copy mode is asked for, yet the single file must be recoded where it is. The second target
    // finds the tag already recoded, so its run must leave the same bytes and still give a row.
    Run({source.path(), target, true, true});
    EXPECT_EQ(FolderNames(source.path()), std::vector<std::string>{"latin.mp3"});
    EXPECT_EQ(ReadFile(source / "latin.mp3"), Concat(AudioBytes(50), TagBlock("A")));
    EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"latin.mp3"});
  }
}

TEST_F(RecodeRunTest, CopyIntoTheSourceFolderNeverReplacesASourceFile) {
  // Its copy would be called Gara.mp3, a name that belongs to a source file here. The run reports
  // a failure and adds no number, unlike the clash of two copies in a separate output folder.
  WriteFile(source / kZhara, Concat(AudioBytes(10), TagBlock("zhara")));
  WriteFile(source / "Gara.mp3", Concat(AudioBytes(10), TagBlock("gara")));
  WriteFile(source / kVeterPesnyaName, Concat(AudioBytes(10), TagBlock("veter")));

  Run({source.path(), source.path(), true, true});

  EXPECT_EQ(ReadFile(source / "Gara.mp3"), Concat(AudioBytes(10), TagBlock("gara")));
  EXPECT_EQ(ReadFile(source / kZhara), Concat(AudioBytes(10), TagBlock("zhara")));
  // This name is free in the folder, so the copy is made next to its source.
  EXPECT_EQ(ReadFile(source / "Veter - Pesnya.mp3"), Concat(AudioBytes(10), TagBlock("veter")));
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::WouldReplaceSource);
  EXPECT_EQ(sink.fileFailures[0].name, U"Жара.mp3");
  EXPECT_EQ(sink.rowNames(), (std::vector<std::string>{"Gara.mp3", "Veter - Pesnya.mp3"}));
}

// With the next files read ahead or not, nothing past the stop is written.
TEST_F(RecodeRunTest, TheSinkCanStopTheRunBetweenFiles) {
  const Bytes recodable = Concat(AudioBytes(300), TagBlock("\xC0"));
  for (const bool readAhead : {true, false}) {
    SCOPED_TRACE(readAhead ? "read ahead" : "one file at a time");
    TempFolder folder;
    std::vector<std::string> names;
    // Two-digit numbers keep the order by characters the same as the order by value. The first ten
    // files have no tag and the other twenty a tag to recode, so a write past the stop would show
    // in either kind.
    for (int i = 10; i < 40; ++i) {
      names.push_back(std::to_string(i) + ".mp3");
      WriteFile(folder / names.back(), i < 20 ? AudioBytes(10) : recodable);
    }
    RecordingSink stopping;
    stopping.stopAfter = 2;
    RecodeOptions options{folder.path(), {}, false, true};
    options.ReadAheadFiles = readAhead ? 8 : 0;
    options.ReadAheadFromTheStart = true;
    RecodeRun(options, stopping);
    EXPECT_EQ(stopping.rowNames(), (std::vector<std::string>{"10.mp3", "11.mp3"}));
    // Progress counts the files done out of the whole listing: 2 of 30 at the stop.
    EXPECT_EQ(stopping.progress.back(), (std::pair<std::size_t, std::size_t>{2, 30}));
    for (std::size_t i = 2; i < names.size(); ++i) {
      EXPECT_EQ(ReadFile(folder / names[i]), i < 10 ? AudioBytes(10) : recodable) << names[i];
    }
  }
}

TEST_F(RecodeRunTest, ANameTooLongForTheFileSystemFailsThatFileOnly) {
  std::string name;
  // The source name takes 120 * 2 + 4 = 244 bytes and fits the usual limit of 255. The copy's name
  // would take 120 * 3 + 4 = 364 and does not.
  for (int i = 0; i < 120; ++i) name += "\xD0\xA9";  // Щ, which becomes three letters
  name += ".mp3";
  WriteFile(source / name, Concat(AudioBytes(10), TagBlock("x")));
  WriteFile(source / "ok.mp3", Concat(AudioBytes(10), TagBlock("\xC0")));

  Run(CopyOptions());

  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::NameTooLong);
  EXPECT_EQ(sink.fileFailures[0].error, std::errc::filename_too_long);
  EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"ok.mp3"});
  EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"ok.mp3"});
}

TEST_F(RecodeRunTest, FilesOf2GiBAndMoreWork) {
  // Sparse, so the test costs no disk: only the block at the end is real.
  constexpr std::uintmax_t kLength = (std::uintmax_t{5} << 30) + 7;
  const fs::path file = source / "big.mp3";
  WriteFile(file, {});
  fs::resize_file(file, kLength - 128);
  {
    // Append mode puts the block right after the hole. The braces close the stream, so its buffer
    // is written out before the length is checked.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    const Bytes block = TagBlock("\xC0");
    out.write(reinterpret_cast<const char*>(block.data()), 128);
  }
  ASSERT_EQ(fs::file_size(file), kLength);

  Run(InPlaceOptions());

  ASSERT_EQ(sink.rows.size(), 1u);
  EXPECT_EQ(sink.rows[0].Title, U"A");
  ASSERT_EQ(fs::file_size(file), kLength);
  // Reads the last 128 bytes alone, since loading the file whole would take 5 GiB of memory.
  std::ifstream in(file, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(kLength - 128));
  Bytes tail(128);
  in.read(reinterpret_cast<char*>(tail.data()), 128);
  EXPECT_EQ(tail, TagBlock("A"));
}

// Faults made through the file layer: a write that root could still make.
class RecodeRunFaultTest : public RecodeRunTest {
 protected:
  // Runs with one fault injected over the native file system. The last check keeps a test from
  // passing because its fault never struck; being an ASSERT in a helper, it ends this function
  // only, and the calling test goes on.
  void RunWithFault(const RecodeOptions& options, Fault fault) {
    const auto real = MakeNativeFileSystem();
    FaultyFileSystem faulty(*real, std::move(fault));
    RecodeRun(options, sink, faulty);
    ASSERT_TRUE(faulty.faultHappened());
  }
};

TEST_F(RecodeRunFaultTest, AFileThatCannotBeOpenedIsToldAndTheRunGoesOn) {
  WriteFile(source / "a.mp3", Concat(AudioBytes(10), TagBlock("\xC0")));
  WriteFile(source / "b.mp3", Concat(AudioBytes(10), TagBlock("\xC1")));

  // The fault strikes the first opening, which is that of a.mp3, since files are taken in listing
  // order; the opening of b.mp3 then works.
  RunWithFault(InPlaceOptions(), {1, std::make_error_code(std::errc::permission_denied), false, "OpenForUpdate", false, {}});

  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::OpenFailed);
  EXPECT_EQ(sink.fileFailures[0].name, U"a.mp3");
  EXPECT_EQ(sink.fileFailures[0].error, std::errc::permission_denied);
  EXPECT_EQ(ReadFile(source / "a.mp3"), Concat(AudioBytes(10), TagBlock("\xC0")));
  EXPECT_EQ(ReadFile(source / "b.mp3"), Concat(AudioBytes(10), TagBlock("B")));
  EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"b.mp3"});
  // A file that failed still counts as progress, so the sink hears of both files.
  EXPECT_EQ(sink.progress.size(), 2u);
}

TEST_F(RecodeRunFaultTest, AShortWriteLeavesTheFileAsItWas) {
  const Bytes tagged = Concat(AudioBytes(300), TagBlock("\xC0\xC1\xC2\xC3"));
  const Bytes untagged = AudioBytes(300);
  struct Case {
    const char* name;
    bool copy;
    Bytes before;
  };
  // The cases differ in what must be put back: a recoded tag overwrites old bytes, a built tag
  // makes the file longer, and in copy mode the write goes to a temporary file while the earlier
  // copy must stay.
  const Case kCases[] = {
      {"in place, recoded tag", false, tagged},
      {"in place, built tag", false, untagged},
      {"copy, recoded tag", true, tagged},
      {"copy, built tag", true, untagged},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    sink = {};
    WriteFile(source / "a.mp3", c.before);
    WriteFile(output / "a.mp3", BytesOf("an earlier copy"));

    RunWithFault({source.path(), output.path(), c.copy, true},
                 {1, std::make_error_code(std::errc::no_space_on_device), true, "WriteAt", false, {}});

    ASSERT_EQ(sink.fileFailures.size(), 1u);
    EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::WriteFailed);
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_EQ(ReadFile(source / "a.mp3"), c.before);
    // The exact list shows that no temporary file is left over from the failed copy.
    EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(ReadFile(output / "a.mp3"), BytesOf("an earlier copy"));
  }
}

// What a file costs the file layer: the block is read once (its marker is
// its first bytes), with the check that the file still ends there, or not at
// all when it was read ahead and the file is still as it was then; a file too
// short for a block is not read, and its length is asked before the write; a copy
// into another folder asks nothing about the source beyond copying it, and
// reads its block from the copy.
TEST_F(RecodeRunTest, EachFileTakesOnlyTheOperationsItNeeds) {
  // Counts SameFile calls below the FaultyFileSystem, which records the steps and passes each call
  // on to this one and then to the native file system.
  struct CountingSameFile final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    bool SameFile(const NativeString& first, const NativeString& second) override {
      ++sameFileAsked;
      return real_.SameFile(first, second);
    }
    int sameFileAsked = 0;
  };
  using Operations = std::vector<std::string>;
  const Bytes recodable = Concat(AudioBytes(300), TagBlock("\xC0"));
  const struct {
    const char* name;
    Bytes before;
    bool copy;
    bool readAhead;  // then over two such files, both read ahead
    Operations operations;  // per file
  } cases[] = {
      {"tag recoded", recodable, false, false, {"OpenForUpdate", "ReadToEnd", "WriteAt", "Close"}},
      {"tag unchanged", Concat(AudioBytes(300), TagBlock("A")), false, false, {"OpenForUpdate", "ReadToEnd", "Close"}},
      {"no tag", AudioBytes(300), false, false, {"OpenForUpdate", "ReadToEnd", "WriteAt", "Close"}},
      {"shorter than a block", AudioBytes(20), false, false, {"OpenForUpdate", "CurrentLength", "WriteAt", "Close"}},
      {"copied", recodable, true, false, {"CopyToTemporary", "ReadToEnd", "WriteAt", "Close", "Replace"}},
      {"tag recoded, read ahead", recodable, false, true, {"OpenForUpdate", "WriteAt", "Close"}},
      {"no tag, read ahead", AudioBytes(300), false, true, {"OpenForUpdate", "WriteAt", "Close"}},
      {"copied, read ahead", recodable, true, true, {"CopyToTemporary", "ReadToEnd", "WriteAt", "Close", "Replace"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder from, into;
    const std::vector<std::string> names = c.readAhead ? std::vector<std::string>{"a.mp3", "b.mp3"}
                                                       : std::vector<std::string>{"a.mp3"};
    for (const auto& name : names) WriteFile(from / name, c.before);
    const auto real = MakeNativeFileSystem();
    CountingSameFile counting(*real);
    // An empty fault turns the wrapper into a mere recorder of operations.
    FaultyFileSystem faulty(counting, {});
    RecordingSink recorded;
    RecodeOptions options{from.path(), into.path(), c.copy, true};
    options.ReadAheadFiles = c.readAhead ? kReadAheadFiles : 0;
    // Starts reading ahead with the first file, without waiting for slow steps, so that the
    // expected operations do not depend on timing.
    options.ReadAheadFromTheStart = true;
    RecodeRun(options, recorded, faulty);
    EXPECT_TRUE(recorded.fileFailures.empty());
    Operations steps = faulty.operations();
    const auto listing = std::find(steps.begin(), steps.end(), "ListFiles");
    ASSERT_NE(listing, steps.end());
    // Drops everything up to and including the listing, because the checks of the folders belong
    // to the run and not to a file.
    steps.erase(steps.begin(), listing + 1);
    Operations expected;
    // The steps of one file must be complete before those of the next begin, so for two files the
    // expected list is the same sequence twice.
    for (std::size_t i = 0; i < names.size(); ++i) expected.insert(expected.end(), c.operations.begin(), c.operations.end());
    EXPECT_EQ(steps, expected);
    // Tails are read ahead in the copy case too, although its steps above show the block being
    // read again from the copy.
    EXPECT_EQ(faulty.tailsRead(), c.readAhead ? names.size() : 0u);
    // Once for the folders, none per file.
    EXPECT_EQ(counting.sameFileAsked, c.copy ? 1 : 0);
  }
}

// Steps that wait start the read-ahead in place; a copy's steps are slow by
// the copying, which reading tails ahead does not shorten, so they start
// nothing.
TEST_F(RecodeRunTest, SlowStepsStartTheReadAheadInPlaceOnly) {
  // Delays the first operation on each file by a millisecond, in either mode, and otherwise leaves
  // the work to the real file system.
  struct SlowSteps final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return real_.OpenForUpdate(file, opened);
    }
    std::error_code CopyToTemporary(const NativeString& source, const fs::path& folder, NativeString& temporary,
                                    std::unique_ptr<OpenFile>& opened) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return real_.CopyToTemporary(source, folder, temporary, opened);
    }
  };
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy mode" : "in place");
    TempFolder from, into;
    for (int i = 0; i < 20; ++i) WriteFile(from / ("f" + std::to_string(i) + ".mp3"), Concat(AudioBytes(300), TagBlock("\xC0")));
    const auto real = MakeNativeFileSystem();
    SlowSteps slow(*real);
    FaultyFileSystem counting(slow, {});
    RecordingSink recorded;
    // The read-ahead options keep their defaults here, so it is the measured slowness that decides
    // whether reading ahead starts.
    RecodeRun({from.path(), into.path(), copy, true}, recorded, counting);
    EXPECT_EQ(recorded.rows.size(), 20u);
    // In place the number of tails depends on when the slowness is noticed, so the test asks just
    // for more than none.
    if (copy)
      EXPECT_EQ(counting.tailsRead(), 0u);
    else
      EXPECT_GT(counting.tailsRead(), 0u);
  }
}

// A file that changes between its read ahead and its step is read anew, so
// the block written is the recoding of what the file holds then.
TEST_F(RecodeRunTest, AFileChangedAfterItsReadAheadIsReadAnew) {
  // Changes b.mp3 right after it was read ahead, before the run's step.
  struct ChangesAfterReadingAhead final : ForwardingFileSystem {
    ChangesAfterReadingAhead(FileSystem& real, std::function<void(const fs::path&)> change)
        : ForwardingFileSystem(real), change_(std::move(change)) {}
    // Reads first and changes afterwards, so the tail handed back is already out of date when the
    // run takes its step. Files other than b.mp3 are left alone, which makes a.mp3 the control.
    std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
      const auto error = real_.ReadTail(file, head, tail);
      if (fs::path(file).filename() == "b.mp3") change_(file);
      return error;
    }
    std::function<void(const fs::path&)> change_;
  };
  const Bytes before = Concat(AudioBytes(300), TagBlock("\xC0"));  // «А»
  const Bytes after = Concat(AudioBytes(300), TagBlock("\xC1"));   // «Б», as long
  const struct {
    const char* name;
    std::function<void(const fs::path&)> change;
    Bytes expected;
  } cases[] = {
      {"grown", [&](const fs::path& file) { WriteFile(file, Concat(Concat(before, AudioBytes(50)), TagBlock("\xC1"))); },
       Concat(Concat(before, AudioBytes(50)), TagBlock("B"))},
      {"replaced by another file of its length",
       [&](const fs::path& file) {
         // Writing a second file and renaming it over the first keeps the length of 428 but makes
         // it a different file.
         WriteFile(fs::path(file).replace_filename("new"), after);
         fs::rename(fs::path(file).replace_filename("new"), file);
       },
       Concat(AudioBytes(300), TagBlock("B"))},
      // The same file at the same length, rewritten: only its times tell.
      {"rewritten in place",
       [&](const fs::path& file) {
         // Opening for both input and output does not truncate, so the file stays the same one at
         // the same length.
         std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
         out.seekp(static_cast<std::streamoff>(after.size() - 128));
         out.write(reinterpret_cast<const char*>(after.data() + after.size() - 128), 128);
         out.close();
         // Moves the time by ten seconds so that the change shows even where file times are
         // coarse. It comes after the close, because a buffered write landing later would set the
         // time again.
         fs::last_write_time(file, fs::last_write_time(file) - std::chrono::seconds(10));
       },
       Concat(AudioBytes(300), TagBlock("B"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    WriteFile(folder / "a.mp3", before);
    WriteFile(folder / "b.mp3", before);
    const auto real = MakeNativeFileSystem();
    ChangesAfterReadingAhead changing(*real, c.change);
    RecordingSink recorded;
    RecodeOptions options{folder.path(), {}, false, true};
    options.ReadAheadFromTheStart = true;
    RecodeRun(options, recorded, changing);
    EXPECT_TRUE(recorded.fileFailures.empty());
    // Unlike b.mp3, this file did not change after it was read ahead, so the block read early is
    // still the right one to recode.
    EXPECT_EQ(ReadFile(folder / "a.mp3"), Concat(AudioBytes(300), TagBlock("A")));
    EXPECT_EQ(ReadFile(folder / "b.mp3"), c.expected);
  }
}

// Other lists of names (a tree's folders) are taken in the listing's order
// too: case left aside, Latin before Cyrillic, equal names by spelling.
TEST(ListingOrder, PutsEveryNameInTheListingsOrder) {
  NameList names;
  // Kept in step with names, so an index from ListingOrder is valid in both lists.
  std::vector<std::string> spelled;
  for (const char* name : {"b", "Ёж", "я", "B", "Z", "ёж", "a"}) {
    names.Add(fs::path(std::u8string(reinterpret_cast<const char8_t*>(name))).native());
    spelled.push_back(name);
  }
  std::vector<std::string> ordered;
  for (const std::size_t i : ListingOrder(names)) ordered.push_back(spelled[i]);
  // «я» (U+044F) comes before «ё» (U+0451) by code point. "B" and "b", like «Ёж» and «ёж», are
  // equal but for case, so the spelling puts the capital first.
  EXPECT_EQ(ordered, (std::vector<std::string>{"a", "B", "b", "Z", "я", "Ёж", "ёж"}));
}

}  // namespace
}  // namespace zorvint

// Folders laid out by someone who wants the run to write where it should
// not, or to lose a song: links in place and in the output folder, sources
// readable only by their owner, names that transliterate alike, files still
// being written, and a second run into the source folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>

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

const Bytes kRussian = Concat(AudioBytes(40), TagBlock(kPesnya1251));
const Bytes kLatin = Concat(AudioBytes(40), TagBlock("Pesnya"));
const std::string kOrdinary = "zz.mp3";

std::vector<std::string> FailedNames(const RecordingSink& sink) {
  std::vector<std::string> names;
  for (const auto& failure : sink.fileFailures) names.push_back(EncodeUtf8(failure.name));
  return names;
}

// In place a link is never written through, wherever it leads; the listing
// still shows it, and a copy reads through it, since reading the file it
// leads to is the copy's job. The link that a user unpacks from an album
// archive may lead to a shell's start file, and the tag built from its name
// would be a line the shell runs.
TEST(RunHostile, InPlaceNothingIsWrittenThroughALink) {
  struct Case {
    const char* trace;
    std::string linkName;
    bool inSourceFolder;  // the link leads to a file of the source folder
    Bytes target;
    std::string copyName;
  };
  const Case kCases[] = {
      {"to a file elsewhere", "away.mp3", false, kRussian, "away.mp3"},
      {"to a file of the folder, which is done on its own", "alias.mp3", true, kRussian, "alias.mp3"},
      {"named as shell lines, to a file without a tag", "Кино - \necho INJECTED\n.mp3", false,
       BytesOf("export PATH=/bin\n"), "Kino - \necho INJECTED\n.mp3"},
  };
  for (bool copy : {false, true}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(copy ? "copy, " : "in place, ") + c.trace);
      TempFolder source, output, elsewhere;
      const fs::path target = c.inSourceFolder ? source / "b.mp3" : elsewhere / ".bashrc";
      WriteFile(target, c.target);
      fs::create_symlink(target, source / c.linkName);
      WriteFile(source / kOrdinary, kRussian);
      RecordingSink sink;

      RecodeRun({source.path(), output.path(), copy, true}, sink);

      EXPECT_TRUE(fs::is_symlink(source / c.linkName));
      if (!copy) {
        if (!c.inSourceFolder) {
          EXPECT_EQ(ReadFile(target), c.target);
        }
        EXPECT_EQ(ReadFile(source / kOrdinary), kLatin);
        ASSERT_EQ(sink.fileFailures.size(), 1u);
        EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::IsLink);
        EXPECT_EQ(EncodeUtf8(sink.fileFailures[0].name), c.linkName);
        continue;
      }
      EXPECT_EQ(ReadFile(target), c.target);
      EXPECT_TRUE(sink.fileFailures.empty());
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output / c.copyName)));
      EXPECT_EQ(ReadFile(output / kOrdinary), kLatin);
    }
  }
}

// Copying a file that only its owner may read must not hand it to everyone.
TEST(RunHostile, ACopyIsNoMoreOpenThanItsSource) {
  struct Case {
    mode_t source, umask, copy;
  };
  const Case kCases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0644, 077, 0600}, {0444, 022, 0444},
      {0755, 022, 0755}, {0666, 002, 0664}, {04755, 022, 0755},
  };
  const mode_t umaskBefore = ::umask(022);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.source) + " under umask " + std::to_string(c.umask));
    TempFolder source, output;
    WriteFile(source / "a.mp3", kRussian);
    ASSERT_EQ(::chmod((source / "a.mp3").c_str(), c.source), 0);
    ::umask(c.umask);
    RecordingSink sink;

    RecodeRun({source.path(), output.path(), true, true}, sink);

    ::umask(022);
    EXPECT_TRUE(sink.fileFailures.empty());
    struct stat status {};
    ASSERT_EQ(::stat((output / "a.mp3").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, c.copy);
    EXPECT_EQ(ReadFile(output / "a.mp3"), kLatin);
  }
  ::umask(umaskBefore);
}

// An entry in the output folder that leads to a source file is just an entry
// of that name there: the copy takes its place, and the source stays as it
// is. Only a copy into the source folder itself under the name it has is
// recoded in place. With --update such an entry is no current copy either:
// it has the source's time and length because it is the source.
TEST(RunHostile, AnOutputEntryThatLeadsToASourceIsReplacedNotWrittenThrough) {
  struct Case {
    const char* trace;
    std::string sourceName, copyName;
    std::function<void(const fs::path& source, const fs::path& entry)> make;
  };
  const auto symlink = [](const fs::path& source, const fs::path& entry) { fs::create_symlink(source, entry); };
  const auto hardLink = [](const fs::path& source, const fs::path& entry) { fs::create_hard_link(source, entry); };
  const Case kCases[] = {
      {"a link, same name", "Gamma.mp3", "Gamma.mp3", symlink},
      {"a hard link, same name", "Gamma.mp3", "Gamma.mp3", hardLink},
      {"a link under the copy's name", "Песня.mp3", "Pesnya.mp3", symlink},
      {"a hard link under the copy's name", "Песня.mp3", "Pesnya.mp3", hardLink},
  };
  for (const Case& c : kCases)
  for (const bool update : {false, true}) {
    SCOPED_TRACE(std::string(c.trace) + (update ? ", --update" : ""));
    TempFolder source, output;
    WriteFile(source / c.sourceName, kRussian);
    c.make(source / c.sourceName, output / c.copyName);
    RecordingSink sink;
    RecodeOptions options{source.path(), output.path(), true, true};
    options.KeepCurrentCopies = update;

    RecodeRun(options, sink);

    EXPECT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(ReadFile(source / c.sourceName), kRussian);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output / c.copyName)));
    EXPECT_EQ(fs::hard_link_count(source / c.sourceName), 1u);
    EXPECT_EQ(ReadFile(output / c.copyName), kLatin);
    EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{c.copyName});
  }
}

// Two names that transliterate alike give two copies: the later gets the
// first name with a number before the extension that the run has not given
// yet. A second run gives the same names to the same files.
TEST(RunHostile, NamesThatTransliterateAlikeAreNumbered) {
  struct Case {
    const char* trace;
    std::vector<std::string> sources;         // in the order the run takes them
    std::vector<std::string> outputBefore;    // left in the output folder before
    bool intoSource;
    std::vector<std::string> rows;            // the rows' names, in order
    std::vector<std::string> failed = {};
  };
  const Case kCases[] = {
      {"Е and Ё", {"Еж.mp3", "Ёж.mp3"}, {}, false, {"Eg.mp3", "Eg (2).mp3"}},
      {"a Latin name and its Russian spelling", {"Shar.mp3", "Шар.mp3"}, {}, false, {"Shar.mp3", "Shar (2).mp3"}},
      {"the two signs", {"Ъ.mp3", "ь.mp3"}, {}, false, {"'.mp3", "' (2).mp3"}},
      {"three alike, the extension's case kept", {"Gara.MP3", "Гара.MP3", "Жара.MP3"}, {}, false,
       {"Gara.MP3", "Gara (2).MP3", "Gara (3).MP3"}},
      {"alike but for the case of a letter", {"GARA.mp3", "Гара.mp3"}, {}, false, {"GARA.mp3", "Gara (2).mp3"}},
      {"names an earlier run left are replaced", {"Гара.mp3", "Жара.mp3"}, {"Gara.mp3", "Gara (2).mp3"}, false,
       {"Gara.mp3", "Gara (2).mp3"}},
      {"into the source folder", {"Гара.mp3", "Жара.mp3"}, {}, true, {"Gara.mp3", "Gara (2).mp3"}},
      // A source file's name is never taken, numbered or not.
      {"into the source folder, a numbered name a source holds", {"Gara (2).mp3", "Гара.mp3", "Жара.mp3"}, {}, true,
       {"Gara (2).mp3", "Gara.mp3"}, {"Жара.mp3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.trace);
    TempFolder source, other;
    const fs::path& output = c.intoSource ? source.path() : other.path();
    for (std::size_t i = 0; i < c.sources.size(); ++i)
      WriteFile(source / c.sources[i], Concat(AudioBytes(10 + i), TagBlock(kPesnya1251)));
    for (const auto& name : c.outputBefore) WriteFile(output / fs::path(name), AudioBytes(5));
    std::map<std::string, Bytes> copies;
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "first run" : "second run");
      RecordingSink sink;
      RecodeRun({source.path(), output, true, false}, sink);

      // Into the source folder, the second run also finds the first one's
      // copies among the sources, and recodes them in place.
      std::vector<ListRow> rows;
      for (const auto& row : sink.rows)
        if (std::find(c.sources.begin(), c.sources.end(), EncodeUtf8(row.SourceName)) != c.sources.end())
          rows.push_back(row);
      std::vector<std::string> rowNames;
      for (const auto& row : rows) rowNames.push_back(EncodeUtf8(row.Name));
      EXPECT_EQ(rowNames, c.rows);
      EXPECT_EQ(FailedNames(sink), c.failed);
      for (const auto& row : rows) {
        const fs::path copy = output / fs::path(EncodeUtf8(row.Name));
        if (run == 0) copies[EncodeUtf8(row.Name)] = ReadFile(copy);
        EXPECT_EQ(ReadFile(copy), copies[EncodeUtf8(row.Name)]);
      }
    }
    // Each source's copy is there, under the row's name.
    for (std::size_t i = 0, row = 0; i < c.sources.size(); ++i) {
      if (std::find(c.failed.begin(), c.failed.end(), c.sources[i]) != c.failed.end()) continue;
      EXPECT_EQ(copies[c.rows[row++]].size(), 10 + i + 128) << c.sources[i];
    }
  }
}

// The length a file had when its block was read is the length it must still
// have when the block is written; a file someone appends to (a download still
// running) or cuts is theirs until they are done.
TEST(RunHostile, AFileThatChangesLengthIsLeftAsItsWriterLeftIt) {
  struct GrowsWhenOpened final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override {
      auto error = real_.OpenForUpdate(file, opened);
      if (!error) change(file);
      return error;
    }
    std::function<void(const fs::path&)> change;
  };
  struct Case {
    const char* trace;
    Bytes before;
    std::function<void(const fs::path&)> change;
    Bytes after;
  };
  const Bytes more = AudioBytes(64);
  const auto append = [&](const fs::path& file) {
    std::ofstream(file, std::ios::binary | std::ios::app).write(reinterpret_cast<const char*>(more.data()), 64);
  };
  const auto cut = [](const fs::path& file) { fs::resize_file(file, 100); };
  const Bytes untagged = AudioBytes(300);
  const Case kCases[] = {
      {"a tagged file appended to", kRussian, append, Concat(kRussian, more)},
      {"a file without a tag appended to", untagged, append, Concat(untagged, more)},
      {"a tagged file cut", Concat(AudioBytes(200), TagBlock(kPesnya1251)), cut, AudioBytes(100)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.trace);
    TempFolder source;
    WriteFile(source / "a.mp3", c.before);
    const auto real = MakeNativeFileSystem();
    GrowsWhenOpened changing(*real);
    changing.change = c.change;
    RecordingSink sink;

    RecodeRun({source.path(), {}, false, true}, sink, changing);

    ASSERT_EQ(sink.fileFailures.size(), 1u);
    EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::Changing);
    EXPECT_EQ(ReadFile(source / "a.mp3"), c.after);
  }
}

// The file layer's read of a file's last bytes tells, in the same read,
// whether the file still ends there.
TEST(RunHostile, AReadToTheEndTellsAFileThatGrewOrWasCut) {
  const struct {
    const char* trace;
    std::function<void(const fs::path&)> change;
    std::error_code expected;
  } kCases[] = {
      {"as it was", [](const fs::path&) {}, {}},
      {"grown by a byte", [](const fs::path& file) { fs::resize_file(file, 301); }, FileError::LengthChanged},
      {"cut into its block", [](const fs::path& file) { fs::resize_file(file, 250); }, FileError::UnexpectedEnd},
      {"cut before its block", [](const fs::path& file) { fs::resize_file(file, 100); }, FileError::UnexpectedEnd},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.trace);
    TempFolder folder;
    const Bytes before = Concat(AudioBytes(172), TagBlock(kPesnya1251));
    WriteFile(folder / "a.mp3", before);
    const auto fileSystem = MakeNativeFileSystem();
    std::unique_ptr<OpenFile> file;
    ASSERT_FALSE(fileSystem->OpenForUpdate((folder / "a.mp3").native(), file));
    c.change(folder / "a.mp3");
    TagBytes block{};
    EXPECT_EQ(file->ReadToEnd(172, block), c.expected);
    if (!c.expected) {
      EXPECT_TRUE(std::equal(block.begin(), block.end(), before.end() - 128));
    }
    EXPECT_FALSE(file->Close());
  }
}

// A second copy run into the source folder finds the copies of the first
// where it would make them, holding what it would write: they are its
// copies, unchanged, not source files it must keep. One that holds anything
// else still is. With the ID3v2 tag romanized too, in its room or grown.
TEST(RunHostile, ASecondCopyRunIntoTheSourceFolderFindsItsCopiesUnchanged) {
  const Bytes title = Id3v2FrameBytes(3, {"TIT2", Latin1Text(kPesnya1251)});
  for (bool id3v2 : {false, true}) {
    SCOPED_TRACE(id3v2 ? "with ID3v2" : "ID3v1 only");
    TempFolder source;
    WriteFile(source / "Песня.mp3", kRussian);
    WriteFile(source / "Ветер - Звезда.mp3", AudioBytes(300));
    WriteFile(source / "Гара.mp3", Concat(AudioBytes(20), TagBlock(kPesnya1251)));
    WriteFile(source / "Жара.mp3", Concat(AudioBytes(30), TagBlock(kVeter1251)));
    WriteFile(source / "Комната.mp3", Concat(Id3v2TagBytes({3, 0, {title}, 20}), AudioBytes(300)));
    WriteFile(source / "Рост.mp3", Concat(Id3v2TagBytes({3, 0, {title}, 0}), AudioBytes(300)));
    RecodeOptions options{source.path(), source.path(), true, true};
    options.Id3v2 = id3v2;
    RecordingSink first;
    RecodeRun(options, first);
    ASSERT_TRUE(first.fileFailures.empty());
    const std::vector<std::string> copies = {"Gara (2).mp3", "Gara.mp3",  "Komnata.mp3",
                                             "Pesnya.mp3",   "Rost.mp3",  "Veter - Zvezda.mp3"};
    std::map<std::string, std::int64_t> times;
    for (const auto& copy : copies) times[copy] = ModificationTime(source / copy);

    RecordingSink second;
    RecodeRun(options, second);

    EXPECT_TRUE(second.fileFailures.empty());
    std::vector<std::string> copyRows;
    for (const auto& row : second.rows) {
      EXPECT_EQ(row.Outcome, TagOutcome::Unchanged) << EncodeUtf8(row.Name);
      if (row.SourceName != row.Name) copyRows.push_back(EncodeUtf8(row.Name));
    }
    EXPECT_EQ(copyRows, (std::vector<std::string>{"Veter - Zvezda.mp3", "Gara.mp3", "Gara (2).mp3", "Komnata.mp3",
                                                  "Pesnya.mp3", "Rost.mp3"}));
    for (const auto& copy : copies) EXPECT_EQ(ModificationTime(source / copy), times[copy]) << copy;

    // A different song under a copy's name is a source file to keep.
    WriteFile(source / "Pesnya.mp3", Concat(AudioBytes(41), TagBlock("Pesnya")));
    RecordingSink third;
    RecodeRun(options, third);
    EXPECT_EQ(FailedNames(third), std::vector<std::string>{"Песня.mp3"});
    ASSERT_EQ(third.fileFailures.size(), 1u);
    EXPECT_EQ(third.fileFailures[0].kind, FileFailureKind::WouldReplaceSource);
    EXPECT_EQ(ReadFile(source / "Pesnya.mp3"), Concat(AudioBytes(41), TagBlock("Pesnya")));
  }
}

}  // namespace
}  // namespace zorvint

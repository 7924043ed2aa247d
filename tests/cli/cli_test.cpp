// zorvint-cli in the test's own process: the command line, the walk over a
// tree, the dry run and the output, on real folders.

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/cli_program.h"
#include "cli/progress_line.h"
#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "hostile_names.h"
#include "id3v2_bytes.h"
#include "tag_bytes.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

// Twelve Щ: 36 letters once transliterated, past the title's 30.
const std::string kTwelveShch1251(12, '\xD9');

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

Result RunCli(std::vector<std::string> arguments, bool errIsTerminal = false,
              std::function<bool()> stopRequested = [] { return false; }, FileSystem* fileSystem = nullptr) {
  arguments.insert(arguments.begin(), "zorvint-cli");
  std::ostringstream out, err;
  Console console{out, err, false, errIsTerminal, std::move(stopRequested)};
  const auto native = MakeNativeFileSystem();
  Result result;
  result.exitCode = RunCommandLine(arguments, console, fileSystem ? *fileSystem : *native);
  result.out = out.str();
  result.err = err.str();
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// One JSON member of a line: a string's text (only \\ and \" unescaped, as
// no other escape occurs here), or null, true, false or a number as written.
std::string Member(const std::string& line, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  std::size_t at = line.find(key);
  if (at == std::string::npos) return "<none>";
  at += key.size();
  if (line[at] != '"') return line.substr(at, line.find_first_of(",}]", at) - at);
  std::string text;
  for (++at; at < line.size() && line[at] != '"'; ++at) text += line[at] == '\\' ? line[++at] : line[at];
  return text;
}

// "path status" for each file line of a JSON stream.
std::vector<std::string> PathsAndStatus(const std::string& json) {
  std::vector<std::string> found;
  for (const auto& line : Lines(json))
    if (line.rfind("{\"path\"", 0) == 0) found.push_back(Member(line, "path") + " " + Member(line, "status"));
  return found;
}

// In any column of a table line: C0 other than the columns' tabs, DEL, or C1
// in UTF-8.
std::size_t ControlCharacters(const std::string& line) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const auto next = i + 1 < line.size() ? static_cast<unsigned char>(line[i + 1]) : 0;
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) ++found;
  }
  return found;
}

// Every file below a folder with its bytes and modification time.
struct FileState {
  Bytes bytes;
  std::int64_t modified;
  friend bool operator==(const FileState&, const FileState&) = default;
};
std::map<std::string, FileState> Snapshot(const fs::path& folder) {
  std::map<std::string, FileState> files;
  for (auto entry = fs::recursive_directory_iterator(folder); entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->is_symlink()) {
      entry.disable_recursion_pending();
      continue;
    }
    const std::string name = Utf8(fs::relative(entry->path(), folder));
    files[name] = {entry->is_regular_file() ? ReadFile(entry->path()) : Bytes{}, ModificationTime(entry->path())};
  }
  return files;
}

void MakeHidden([[maybe_unused]] const fs::path& path) {
#ifdef _WIN32
  ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN)) << ::GetLastError();
#endif
}

std::string Sep() { return std::string(1, static_cast<char>(fs::path::preferred_separator)); }

// Every file and folder below folder, as paths below it, sorted.
std::vector<std::string> EntriesBelow(const fs::path& folder) {
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    entries.push_back(Utf8(fs::relative(entry.path(), folder)));
  std::sort(entries.begin(), entries.end());
  return entries;
}

// A small collection:
//   Ветер - Песня.mp3      a tag in Russian
//   Без тега.mp3           no tag
//   Альбом/Щука.mp3        a title too long once transliterated
//   Альбом/Диск 2/Ночь.mp3 two levels down, no tag
//   .скрытая/a.mp3         hidden (on Windows by its attribute)
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(source / "Ветер - Песня.mp3", Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251)));
    WriteFile(source / "Без тега.mp3", AudioBytes(300));
    fs::create_directories(source / "Альбом/Диск 2");
    WriteFile(source / "Альбом/Щука.mp3", Concat(AudioBytes(300), TagBlock(kTwelveShch1251)));
    WriteFile(source / "Альбом/Диск 2/Ночь.mp3", AudioBytes(300));
    fs::create_directory(source / ".скрытая");
    WriteFile(source / ".скрытая" / "a.mp3", AudioBytes(300));
    MakeHidden(source / ".скрытая");
  }

  std::string Source() const { return Utf8(source.path()); }
  std::string Output() const { return Utf8(output.path()); }

  // The source tree copied into tree, for a case that changes it.
  void CopySourceInto(const TempFolder& tree) const {
    for (const auto& entry : fs::directory_iterator(source.path()))
      fs::copy(entry.path(), tree.path() / entry.path().filename(), fs::copy_options::recursive);
  }
  // The output folder empty again, for the next case.
  void EmptyOutput() const {
    fs::remove_all(output.path());
    fs::create_directory(output.path());
  }

  TempFolder source;
  TempFolder output;
};

TEST_F(CliTest, EachOptionAndTheUsefulCombinations) {
  const std::string album = "Альбом" + Sep();
  const std::string disc = album + "Диск 2" + Sep();
  struct Case {
    const char* name;
    std::vector<std::string> options;
    std::vector<std::string> files;   // "path status", in order
    std::vector<std::string> output;  // the output folder afterwards, every entry
  };
  const Case kCases[] = {
      {"in place", {}, {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded"}, {}},
      {"no tags from names", {"--no-tags-from-names"}, {"Без тега.mp3 untagged", "Ветер - Песня.mp3 recoded"}, {}},
      {"recursive",
       {"--recursive"},
       {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded", album + "Щука.mp3 recoded", disc + "Ночь.mp3 built"},
       {}},
      {"copy", {"--copy-to", "OUT"}, {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded"},
       {"Bez tega.mp3", "Veter - Pesnya.mp3"}},
      {"copy, recursive, no tags from names",
       {"--copy-to", "OUT", "--recursive", "--no-tags-from-names"},
       {"Без тега.mp3 untagged", "Ветер - Песня.mp3 recoded", album + "Щука.mp3 recoded",
        disc + "Ночь.mp3 untagged"},
       {"Al'bom", "Al'bom" + Sep() + "Disk 2", "Al'bom" + Sep() + "Disk 2" + Sep() + "Noch'.mp3",
        "Al'bom" + Sep() + "Sh'uka.mp3", "Bez tega.mp3", "Veter - Pesnya.mp3"}},
      {"short forms", {"-r", "-o", "OUT", "-j"},
       {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded", album + "Щука.mp3 recoded", disc + "Ночь.mp3 built"},
       {"Al'bom", "Al'bom" + Sep() + "Disk 2", "Al'bom" + Sep() + "Disk 2" + Sep() + "Noch'.mp3",
        "Al'bom" + Sep() + "Sh'uka.mp3", "Bez tega.mp3", "Veter - Pesnya.mp3"}},
      {"short forms grouped", {"-rjo", "OUT"},
       {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded", album + "Щука.mp3 recoded", disc + "Ночь.mp3 built"},
       {"Al'bom", "Al'bom" + Sep() + "Disk 2", "Al'bom" + Sep() + "Disk 2" + Sep() + "Noch'.mp3",
        "Al'bom" + Sep() + "Sh'uka.mp3", "Bez tega.mp3", "Veter - Pesnya.mp3"}},
      {"the passports' table", {"-o", "OUT", "--scheme", "icao"},
       {"Без тега.mp3 built", "Ветер - Песня.mp3 recoded"}, {"Bez tega.mp3", "Veter - Pesnia.mp3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    CopySourceInto(tree);
    MakeHidden(tree / ".скрытая");
    EmptyOutput();
    std::vector<std::string> arguments = {Utf8(tree.path()), "--json"};
    for (const auto& option : c.options) arguments.push_back(option == "OUT" ? Output() : option);

    const Result result = RunCli(arguments);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(PathsAndStatus(result.out), c.files);
    EXPECT_EQ(EntriesBelow(output.path()), c.output);
    const bool inPlace = c.output.empty();
    EXPECT_EQ(ReadFile(tree / "Ветер - Песня.mp3") ==
                  Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251)), !inPlace);
    EXPECT_EQ(ReadFile(tree / ".скрытая/a.mp3"), AudioBytes(300));
  }
}

// Each SOURCE as the run takes it: several folders each below its own name,
// an MP3 file alone (its copy straight into OUTPUT), one folder as before.
TEST_F(CliTest, SeveralSourcesAndAFileAsSource) {
  TempFolder other;
  fs::create_directory(other / "Кино");
  WriteFile(other / "Кино/Звезда.mp3", Concat(AudioBytes(30), TagBlock(kPesnya1251)));
  const std::string album = Utf8(source / "Альбом");
  const std::string kino = Utf8(other / "Кино");
  const std::string file = Utf8(source / "Ветер - Песня.mp3");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> files;
    std::vector<std::string> output;  // empty: in place
  };
  const Case kCases[] = {
      {"two folders copied, each below its own name",
       {"-r", "-o", "OUT", album, kino},
       {"Альбом" + Sep() + "Щука.mp3 recoded", "Альбом" + Sep() + "Диск 2" + Sep() + "Ночь.mp3 built",
        "Кино" + Sep() + "Звезда.mp3 recoded"},
       {"Al'bom", "Al'bom" + Sep() + "Disk 2", "Al'bom" + Sep() + "Disk 2" + Sep() + "Noch'.mp3",
        "Al'bom" + Sep() + "Sh'uka.mp3", "Kino", "Kino" + Sep() + "Zvezda.mp3"}},
      {"two folders in place", {"-r", album, kino},
       {"Альбом" + Sep() + "Щука.mp3 recoded", "Альбом" + Sep() + "Диск 2" + Sep() + "Ночь.mp3 built",
        "Кино" + Sep() + "Звезда.mp3 recoded"},
       {}},
      {"a file alone", {"-o", "OUT", file}, {"Ветер - Песня.mp3 recoded"}, {"Veter - Pesnya.mp3"}},
      {"a file beside a folder", {"-o", "OUT", file, kino},
       {"Ветер - Песня.mp3 recoded", "Кино" + Sep() + "Звезда.mp3 recoded"},
       {"Kino", "Kino" + Sep() + "Zvezda.mp3", "Veter - Pesnya.mp3"}},
      {"one folder, with a closing separator, keeps the paths below it", {"-o", "OUT", kino + Sep()},
       {"Звезда.mp3 recoded"}, {"Zvezda.mp3"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto sourceBefore = Snapshot(source.path());
    const auto otherBefore = Snapshot(other.path());
    EmptyOutput();
    std::vector<std::string> arguments = {"-j"};
    for (const auto& argument : c.arguments) arguments.push_back(argument == "OUT" ? Output() : argument);

    const Result result = RunCli(arguments);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(PathsAndStatus(result.out), c.files);
    EXPECT_EQ(EntriesBelow(output.path()), c.output);
    EXPECT_EQ(Snapshot(source.path()) == sourceBefore && Snapshot(other.path()) == otherBefore, !c.output.empty());
    if (c.output.empty()) {
      for (const auto& entry : fs::recursive_directory_iterator(source.path()))
        if (entry.is_regular_file()) fs::remove(entry.path());
      SetUp();
      WriteFile(other / "Кино/Звезда.mp3", Concat(AudioBytes(30), TagBlock(kPesnya1251)));
    }
  }
}

// As "cp -r" does: the last component of OUTPUT is made, told on standard
// error and in the summary; a dry run makes nothing but says the same. OUTPUT
// is also spelled as a user types it: relative to the current folder, and
// with a slash at the end.
TEST_F(CliTest, AMissingOutputIsMadeWhenItsParentIsThere) {
  const fs::path made = output / "Флешка";
  const fs::path workingFolder = fs::current_path();
  fs::current_path(output.path());
  for (const std::string& spelling : {Utf8(made), std::string("Флешка"), std::string("Флешка/")}) {
    SCOPED_TRACE(spelling);
    const Result dry = RunCli({Source(), "-j", "-n", "-o", spelling});
    EXPECT_FALSE(fs::exists(made));
    const Result real = RunCli({Source(), "-j", "-o", spelling});

    for (const Result* result : {&dry, &real}) {
      EXPECT_EQ(result->exitCode, 0) << result->err;
      EXPECT_EQ(Member(Lines(result->out).back(), "created_output"), "true") << result->out;
    }
    EXPECT_EQ(dry.err, "Будет создана папка: " + spelling + "\n");
    EXPECT_EQ(real.err, "Создана папка: " + spelling + "\n");
    EXPECT_EQ(PathsAndStatus(dry.out), PathsAndStatus(real.out));
    EXPECT_EQ(FolderNames(made), (std::vector<std::string>{"Bez tega.mp3", "Veter - Pesnya.mp3"}));

    const Result again = RunCli({Source(), "-j", "-o", spelling});
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(Member(Lines(again.out).back(), "created_output"), "false");
    fs::remove_all(made);
  }
  fs::current_path(workingFolder);
}

// -q leaves only what failed; -v says why a file is unchanged.
TEST_F(CliTest, QuietAndVerbose) {
  WriteFile(source / "Latin.mp3", Concat(AudioBytes(30), TagBlock("Already latin")));
  fs::create_directories(output / "Veter - Pesnya.mp3");  // a folder in the copy's way

  const Result quiet = RunCli({Source(), "-q", "-o", Output()});
  const Result quietJson = RunCli({Source(), "-q", "-j", "-o", Output()});
  const Result verbose = RunCli({Source(), "-v", "-n"});
  const Result verboseJson = RunCli({Source(), "-v", "-j", "-n"});

  EXPECT_EQ(quiet.exitCode, 1);
  const auto quietLines = Lines(quiet.out);
  ASSERT_EQ(quietLines.size(), 1u) << quiet.out;
  EXPECT_EQ(quietLines[0].rfind("Ветер - Песня.mp3\tВетер - Песня.mp3\tНе удалось скопировать", 0), 0u);
  EXPECT_EQ(quiet.err, "Файлов: 3, изменено: 1, не удалось: 1.\n");
  const auto jsonLines = Lines(quietJson.out);
  ASSERT_EQ(jsonLines.size(), 2u) << quietJson.out;
  EXPECT_EQ(Member(jsonLines[0], "status"), "failed");
  EXPECT_EQ(jsonLines[1].rfind("{\"summary\":{\"files\":3,", 0), 0u);

  const auto verboseLines = Lines(verbose.out);
  ASSERT_EQ(verboseLines.size(), 4u) << verbose.out;
  EXPECT_EQ(verboseLines[0], "Путь\tФайл\tTitle\tArtist\tAlbum\tПочему");
  EXPECT_EQ(verboseLines[1], "Latin.mp3\tLatin.mp3\tAlready latin\t\t\tнет русских букв");
  EXPECT_EQ(Member(Lines(verboseJson.out)[0], "why"), "no_russian_letters");
  EXPECT_EQ(Member(Lines(verboseJson.out)[1], "why"), "<none>");
}

// Every copy keeps its source's modification time; --update then leaves a
// copy that has it and the length a new copy would have, and copies the rest.
TEST_F(CliTest, UpdateCopiesOnlyWhatChanged) {
  const std::vector<std::string> update = {Source(), "-r", "-u", "-j", "-o", Output()};
  const std::vector<std::pair<std::string, fs::path>> pairs = {
      {"Без тега.mp3", "Bez tega.mp3"},
      {"Ветер - Песня.mp3", "Veter - Pesnya.mp3"},
      {"Альбом/Щука.mp3", fs::path("Al'bom") / "Sh'uka.mp3"},
      {"Альбом/Диск 2/Ночь.mp3", fs::path("Al'bom") / "Disk 2" / "Noch'.mp3"}};
  const std::string album = "Альбом" + Sep();

  const Result first = RunCli(update);
  EXPECT_EQ(PathsAndStatus(first.out),
            (std::vector<std::string>{"Без тега.mp3 built", "Ветер - Песня.mp3 recoded", album + "Щука.mp3 recoded",
                                      album + "Диск 2" + Sep() + "Ночь.mp3 built"}));
  for (const auto& [from, to] : pairs) EXPECT_EQ(ModificationTime(output / to), ModificationTime(source / from)) << to;
  const auto copies = Snapshot(output.path());

  const Result second = RunCli(update);
  EXPECT_EQ(second.exitCode, 0) << second.err;
  const auto lines = Lines(second.out);
  ASSERT_EQ(lines.size(), 5u) << second.out;
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Member(lines[i], "status"), "unchanged") << lines[i];
  // What a new copy would show, from the source's tag.
  EXPECT_EQ(Member(lines[1], "title"), "Pesnya");
  EXPECT_EQ(Member(lines[0], "title"), "Bez tega");
  EXPECT_EQ(Member(lines[2], "truncated"), "[\"title\"");
  EXPECT_EQ(Snapshot(output.path()), copies);

  // «Щука» gets a new tag and a later time; the copy of «Без тега» lost its
  // built tag but kept its time: both are copied again, and only they.
  const fs::path changed = source / "Альбом/Щука.mp3";
  WriteFile(changed, Concat(AudioBytes(300), TagBlock(kVeter1251)));
  fs::last_write_time(changed, fs::last_write_time(output / "Al'bom" / "Sh'uka.mp3") + std::chrono::seconds(10));
  const fs::path shortened = output / "Bez tega.mp3";
  const auto time = fs::last_write_time(shortened);
  fs::resize_file(shortened, 300);
  fs::last_write_time(shortened, time);

  const Result third = RunCli(update);
  EXPECT_EQ(PathsAndStatus(third.out),
            (std::vector<std::string>{"Без тега.mp3 built", "Ветер - Песня.mp3 unchanged",
                                      album + "Щука.mp3 recoded", album + "Диск 2" + Sep() + "Ночь.mp3 unchanged"}));
  EXPECT_EQ(ReadFile(output / "Al'bom" / "Sh'uka.mp3"), Concat(AudioBytes(300), TagBlock("Veter")));
  auto expected = copies;
  const auto now = Snapshot(output.path());
  // The folder that got a new copy has a new time too.
  for (const char* name : {"Bez tega.mp3", "Al'bom/Sh'uka.mp3", "Al'bom"}) {
    const std::string key = Utf8(fs::path(name).make_preferred());
    expected[key] = now.at(key);
  }
  EXPECT_EQ(now, expected);

  // Without --update every run copies again.
  const Result again = RunCli({Source(), "-r", "-j", "-o", Output()});
  EXPECT_EQ(PathsAndStatus(again.out).size(), 4u);
  for (const auto& file : PathsAndStatus(again.out)) EXPECT_EQ(file.find(" unchanged"), std::string::npos) << file;
}

// One title, «Кино», in each encoding --encoding knows, and one tag with no
// byte above 0x7F: what each choice reads, recodes and names.
TEST_F(CliTest, EachEncodingReadsItsOwnTagsAndNamesWhatItUsed) {
  const fs::path folder = source / "Кодировки";
  fs::create_directory(folder);
  WriteFile(folder / "1 cp1251.mp3", Concat(AudioBytes(10), TagBlock("\xCA\xE8\xED\xEE")));
  WriteFile(folder / "2 koi8.mp3", Concat(AudioBytes(10), TagBlock("\xEB\xC9\xCE\xCF")));
  WriteFile(folder / "3 cp866.mp3", Concat(AudioBytes(10), TagBlock("\x8A\xA8\xAD\xAE")));
  WriteFile(folder / "4 utf8.mp3", Concat(AudioBytes(10), TagBlock("\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE")));
  WriteFile(folder / "5 ascii.mp3", Concat(AudioBytes(10), TagBlock("Kino")));
  struct Case {
    const char* encoding;
    std::vector<std::string> titles;     // by file, in order; "" not looked at
    std::vector<std::string> encodings;  // "encoding" by file
  };
  const Case kCases[] = {
      // KOI8-R read as Windows-1251, as the window reads it.
      {"cp1251", {"Kino", "l'OP", "", "", "Kino"}, {"cp1251", "cp1251", "cp1251", "cp1251", "ascii"}},
      {"koi8-r", {"'XMN", "Kino"}, {"koi8-r", "koi8-r", "koi8-r", "koi8-r", "ascii"}},
      {"cp866", {"", "", "Kino"}, {"cp866", "cp866", "cp866", "cp866", "ascii"}},
      {"utf-8", {"", "", "", "Kino"}, {"utf-8", "utf-8", "utf-8", "utf-8", "ascii"}},
      {"auto", {"Kino", "Kino", "Kino", "Kino", "Kino"}, {"cp1251", "koi8-r", "cp866", "utf-8", "ascii"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.encoding);
    const std::vector<std::string> arguments = {Utf8(folder), "-j", "--encoding", c.encoding, "-o", Output()};
    std::vector<std::string> dryArguments = arguments;
    dryArguments.push_back("-n");
    const Result dry = RunCli(dryArguments);
    const Result real = RunCli(arguments);
    EXPECT_EQ(real.exitCode, 0) << real.err;
    const auto lines = Lines(real.out);
    ASSERT_EQ(lines.size(), 6u) << real.out;
    for (std::size_t i = 0; i < 5; ++i) {
      if (i < c.titles.size() && !c.titles[i].empty()) {
        EXPECT_EQ(Member(lines[i], "title"), c.titles[i]) << lines[i];
      }
      EXPECT_EQ(Member(lines[i], "encoding"), c.encodings[i]) << lines[i];
      EXPECT_EQ(Member(Lines(dry.out)[i], "encoding"), c.encodings[i]) << "the dry run tells it before";
    }
  }
  // What auto wrote: ASCII in every copy; UTF-8's two bytes a letter leave
  // room, filled up with spaces.
  for (const char* name : {"1 cp1251.mp3", "2 koi8.mp3", "3 cp866.mp3"})
    EXPECT_EQ(ReadFile(output / name), Concat(AudioBytes(10), TagBlock("Kino"))) << name;
  EXPECT_EQ(ReadFile(output / "4 utf8.mp3"),
            Concat(AudioBytes(10), TagBlock("Kino" + std::string(22, '\0') + "    ")));
}

// The passports' table for the names of files and folders, the tags read and
// the tags built; the window's table stays the default.
TEST_F(CliTest, ThePassportsTableForNamesAndTags) {
  fs::create_directory(source / "Жара");
  WriteFile(source / "Жара/ЮЛЯ - Щука.mp3", Concat(AudioBytes(10), TagBlock("\xDE\xEB\xFF", "\xC6\xC0\xD0\xC0")));

  const Result icao = RunCli({Source(), "-r", "-j", "--scheme", "icao", "-o", Output()});

  EXPECT_EQ(icao.exitCode, 0) << icao.err;
  EXPECT_EQ(FolderNames(output.path()), (std::vector<std::string>{"Albom", "Bez tega.mp3", "Veter - Pesnia.mp3", "Zhara"}));
  EXPECT_EQ(FolderNames(output / "Zhara"), (std::vector<std::string>{"IULIA - Shchuka.mp3"}));
  EXPECT_EQ(ReadFile(output / "Zhara" / "IULIA - Shchuka.mp3"), Concat(AudioBytes(10), TagBlock("Iulia", "ZHARA")));
  EXPECT_TRUE(fs::exists(output / "Albom" / "Disk 2" / "Noch.mp3"));
  const auto lines = Lines(icao.out);
  ASSERT_EQ(lines.size(), 6u) << icao.out;
  EXPECT_EQ(Member(lines[3], "title"), "Noch");   // built from «Ночь.mp3»
  EXPECT_EQ(Member(lines[4], "name"), "IULIA - Shchuka.mp3");

  const Result window = RunCli({Utf8(source / "Жара"), "-j", "-n"});
  EXPECT_EQ(Member(Lines(window.out)[0], "title"), "Ulya");
}

TEST_F(CliTest, TheTableShowsTheRowsTheCutFieldsAndWhyAFileFailed) {
  // The copy folder for «Альбом» is there, but a folder lies where the copy
  // of «Щука.mp3» would go.
  fs::create_directories(output / "Al'bom" / "Sh'uka.mp3");

  const Result result = RunCli({Source(), "--copy-to", Output(), "--recursive"});

  EXPECT_EQ(result.exitCode, 1);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u) << result.out;
  EXPECT_EQ(lines[0], "Путь\tФайл\tTitle\tArtist\tAlbum");
  EXPECT_EQ(lines[1], "Без тега.mp3\tBez tega.mp3\tBez tega\t\t");
  EXPECT_EQ(lines[2], "Ветер - Песня.mp3\tVeter - Pesnya.mp3\tPesnya\tVeter\t");
  EXPECT_EQ(lines[3].substr(0, lines[3].find('\t', lines[3].find('\t') + 1)),
            "Альбом" + Sep() + "Щука.mp3\tЩука.mp3");
  // The reason is the system's: a folder on Linux, no access on Windows.
  EXPECT_NE(lines[3].find("\tНе удалось скопировать: "), std::string::npos) << lines[3];
  EXPECT_EQ(lines[4], "Альбом" + Sep() + "Диск 2" + Sep() + "Ночь.mp3\tNoch'.mp3\tNoch'\t\t");
  EXPECT_EQ(result.err, "Файлов: 4, изменено: 3, не удалось: 1.\n");

  const Result inPlace = RunCli({Source(), "--recursive"});
  EXPECT_NE(inPlace.out.find("Щука.mp3\tЩука.mp3\tSh'Sh'Sh'Sh'Sh'Sh'Sh'Sh'Sh'Sh'…\t\t\n"), std::string::npos)
      << inPlace.out;
}

// The dry run asks what the real run meets: a copy folder with a file in
// its way, a copy's name too long for the file system, a folder where a
// copy would go.
TEST_F(CliTest, ADryRunChangesNothingAndTellsWhatTheRunThenDoes) {
  WriteFile(output / "Al'bom", BytesOf("in the way"));
  // 90 «Щ»: 270 letters once transliterated, past any file system's 255.
  std::string longName;
  for (int i = 0; i < 90; ++i) longName += "Щ";
  WriteFile(source / (longName + ".mp3"), AudioBytes(10));
  WriteFile(source / "Папка.mp3", AudioBytes(10));
  const std::vector<std::vector<std::string>> optionSets = {
      {"--recursive"},
      {"--recursive", "--copy-to", Output()},
      {"--recursive", "--copy-to", Output(), "--no-tags-from-names"},
      {"--recursive", "--id3v2"},
      {"--recursive", "--copy-to", Output(), "--id3v2"},
  };
  for (const auto& options : optionSets) {
    SCOPED_TRACE(options.size() > 1 ? "copy" : "in place");
    TempFolder tree;
    CopySourceInto(tree);
    // ID3v2 tags that fit in their room and that grow.
    const Bytes title = Id3v2FrameBytes(3, {"TIT2", Latin1Text(kPesnya1251)});
    WriteFile(tree / "v2.mp3", Concat(Id3v2TagBytes({3, 0, {title}, 20}), AudioBytes(300)));
    WriteFile(tree / "v2-grows.mp3", Concat(Id3v2TagBytes({3, 0, {title}, 0}), AudioBytes(300)));
    std::vector<std::string> arguments = {Utf8(tree.path()), "--json"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    fs::create_directory(output / "Papka.mp3");
    const auto sourceBefore = Snapshot(tree.path());
    const auto outputBefore = Snapshot(output.path());

    std::vector<std::string> dryArguments = arguments;
    dryArguments.push_back("--dry-run");
    const Result dry = RunCli(dryArguments);

    EXPECT_EQ(Snapshot(tree.path()), sourceBefore);
    EXPECT_EQ(Snapshot(output.path()), outputBefore);
    const Result real = RunCli(arguments);
    EXPECT_EQ(dry.exitCode, real.exitCode);
    std::string expected = real.out;
    const std::string realSummary = "\"dry_run\":false";
    ASSERT_NE(expected.find(realSummary), std::string::npos);
    expected.replace(expected.find(realSummary), realSummary.size(), "\"dry_run\":true");
    EXPECT_EQ(dry.out, expected);
    EXPECT_FALSE(Snapshot(tree.path()) == sourceBefore && Snapshot(output.path()) == outputBefore)
        << "the real run changed nothing, so the comparison shows nothing";
    for (const auto& entry : fs::directory_iterator(output.path()))
      if (entry.path().filename() != "Al'bom") fs::remove_all(entry.path());
  }
}

// Into the source folder, a copy whose name a source holds is compared with
// that file as the run leaves it: «Shar.mp3», a second copy of «Шар.mp3»,
// is recoded in place first, and then holds just what Шар's copy would. The
// dry run writes nothing, so it has to compare with what it would have
// written, or it foretells a failure that the real run does not meet.
TEST_F(CliTest, ADryRunComparesWithWhatItsOwnStepsWouldHaveWritten) {
  const std::pair<const char*, Bytes> kCases[] = {
      {"a tag in Russian, rewritten", Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251))},
      {"no tag, one built from the name", AudioBytes(300)},
  };
  for (const auto& [trace, bytes] : kCases) {
    SCOPED_TRACE(trace);
    TempFolder folder;
    WriteFile(folder / "Shar.mp3", bytes);
    WriteFile(folder / "Шар.mp3", bytes);
    const std::vector<std::string> arguments = {Utf8(folder.path()), "--json", "--copy-to", Utf8(folder.path())};
    std::vector<std::string> dryArguments = arguments;
    dryArguments.push_back("--dry-run");

    const Result dry = RunCli(dryArguments);
    const Result real = RunCli(arguments);

    EXPECT_EQ(real.exitCode, 0) << real.out;
    EXPECT_EQ(PathsAndStatus(dry.out), PathsAndStatus(real.out));
    EXPECT_EQ(dry.exitCode, real.exitCode);
  }
}

// A file watcher (a music library) sees no file of a dry run opened for
// writing: the real layer is only read and asked.
TEST_F(CliTest, ADryRunOpensNothingForWriting) {
  const auto native = MakeNativeFileSystem();
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "copy" : "in place");
    FaultyFileSystem recorded(*native, {});
    std::vector<std::string> arguments = {Source(), "--recursive", "--dry-run", "--json"};
    if (copy) arguments.insert(arguments.end(), {"--copy-to", Output()});

    const Result result = RunCli(arguments, false, [] { return false; }, &recorded);

    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(PathsAndStatus(result.out).size(), 4u) << result.out;
    for (const std::string& operation : recorded.operations())
      for (const char* writing : {"OpenForUpdate", "CopyToTemporary", "Replace", "Remove", "CreateFolder",
                                  "WriteAt", "Truncate", "Flush"})
        EXPECT_NE(operation, writing);
  }
}

TEST_F(CliTest, TheWalkLeavesOutHiddenFoldersLinksAndTheOutputInsideTheSource) {
  const fs::path inside = source / "Выход";
  fs::create_directory(inside);
#ifndef _WIN32
  fs::create_directory_symlink("..", source / "Альбом/петля");
  fs::create_directory_symlink(source / "Альбом", source / "ссылка");
#endif

  const Result first = RunCli({Source(), "--recursive", "--json", "--copy-to", Utf8(inside)});
  const Result second = RunCli({Source(), "--recursive", "--json", "--copy-to", Utf8(inside)});

  for (const Result* result : {&first, &second}) {
    EXPECT_EQ(result->exitCode, 0) << result->err;
    const auto files = PathsAndStatus(result->out);
    ASSERT_EQ(files.size(), 4u) << result->out;
    for (const auto& file : files) {
      EXPECT_EQ(file.find("Выход"), std::string::npos) << file;
      EXPECT_EQ(file.find("скрытая"), std::string::npos) << file;
    }
  }
  EXPECT_TRUE(fs::exists(inside / "Al'bom" / "Disk 2" / "Noch'.mp3"));
  EXPECT_FALSE(fs::exists(inside / "Vy'xod"));
}

TEST_F(CliTest, SourceFoldersThatTransliterateAlikeShareOneCopyFolder) {
  fs::create_directory(source / "Жара");
  fs::create_directory(source / "Гара");
  WriteFile(source / "Жара/1.mp3", Concat(AudioBytes(10), TagBlock("\xC6")));  // Ж
  WriteFile(source / "Гара/2.mp3", Concat(AudioBytes(10), TagBlock("\xC3")));  // Г

  const Result result = RunCli({Source(), "--recursive", "--copy-to", Output()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(FolderNames(output / "Gara"), (std::vector<std::string>{"1.mp3", "2.mp3"}));
}

// --copy-to SOURCE over a tree: every folder that the walk reads is a source
// folder, wherever a copy lands in it, and like names in one output folder
// are numbered across the source folders that share it. A second run finds
// its copies unchanged; the dry run tells each time what the run does.
TEST(CliTreeTest, ACopyIntoTheTreeReplacesNoSourceFileAnywhere) {
  TempFolder tree;
  const Bytes own = Concat(AudioBytes(50), TagBlock("My own song"));
  for (const char* folder : {"Рок", "Rok", "Гара", "Жара"}) fs::create_directory(tree / folder);
  WriteFile(tree / "Рок/Песня.mp3", Concat(AudioBytes(60), TagBlock(kPesnya1251)));
  WriteFile(tree / "Rok/Pesnya.mp3", own);
  WriteFile(tree / "Гара/Ночь.mp3", Concat(AudioBytes(70), TagBlock(kVeter1251)));
  WriteFile(tree / "Жара/Ночь.mp3", Concat(AudioBytes(80), TagBlock(kVeter1251)));
  const std::string top = Utf8(tree.path());
  const std::string pesnya = "Рок" + Sep() + "Песня.mp3";
  const std::string gara = "Гара" + Sep() + "Ночь.mp3", zhara = "Жара" + Sep() + "Ночь.mp3";

  for (const char* status : {"recoded", "unchanged"}) {
    SCOPED_TRACE(status);
    const auto before = Snapshot(tree.path());
    const Result dry = RunCli({top, "--recursive", "--json", "--dry-run", "--copy-to", top});
    EXPECT_EQ(Snapshot(tree.path()), before);
    const Result real = RunCli({top, "--recursive", "--json", "--copy-to", top});

    EXPECT_EQ(real.exitCode, 1) << real.err;
    EXPECT_EQ(PathsAndStatus(dry.out), PathsAndStatus(real.out));
    EXPECT_EQ(ReadFile(tree / "Rok/Pesnya.mp3"), own);
    std::map<std::string, std::string> lines;
    for (const auto& line : Lines(real.out)) lines[Member(line, "path")] = line;
    EXPECT_EQ(Member(lines[pesnya], "status"), "failed");
    EXPECT_EQ(Member(lines[pesnya], "reason"), "Не скопирован: копия заменила бы другой исходный файл");
    EXPECT_EQ(Member(lines[gara], "name"), "Noch'.mp3");
    EXPECT_EQ(Member(lines[zhara], "name"), "Noch' (2).mp3");
    EXPECT_EQ(Member(lines[gara], "status"), status);
    EXPECT_EQ(Member(lines[zhara], "status"), status);
    EXPECT_EQ(ReadFile(tree / "Gara/Noch'.mp3"), Concat(AudioBytes(70), TagBlock("Veter")));
    EXPECT_EQ(ReadFile(tree / "Gara/Noch' (2).mp3"), Concat(AudioBytes(80), TagBlock("Veter")));
  }
}

#ifndef _WIN32  // links need a privilege on Windows
// The dry run fails a link in place as the real run does, and neither writes
// to the file it leads to.
TEST(CliTreeTest, ALinkInPlaceFailsInTheDryRunAsForReal) {
  TempFolder folder, elsewhere;
  const Bytes target = Concat(AudioBytes(30), TagBlock(kPesnya1251));
  WriteFile(elsewhere / "target.mp3", target);
  fs::create_symlink(elsewhere / "target.mp3", folder / "link.mp3");
  WriteFile(folder / "own.mp3", target);

  const Result dry = RunCli({Utf8(folder.path()), "--json", "--dry-run"});
  const Result real = RunCli({Utf8(folder.path()), "--json"});

  EXPECT_EQ(PathsAndStatus(dry.out), (std::vector<std::string>{"link.mp3 failed", "own.mp3 recoded"}));
  EXPECT_EQ(PathsAndStatus(real.out), PathsAndStatus(dry.out));
  EXPECT_EQ(Member(Lines(real.out)[0], "reason"), "Это ссылка: файл, на который она указывает, не изменён");
  EXPECT_EQ(ReadFile(elsewhere / "target.mp3"), target);
}
#endif

TEST_F(CliTest, ACopyFolderThatCannotBeMadeFailsOnlyItsOwnFiles) {
  WriteFile(output / "Al'bom", BytesOf("in the way"));

  const Result result = RunCli({Source(), "--recursive", "--json", "--copy-to", Output()});

  EXPECT_EQ(result.exitCode, 1);
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 5u) << result.out;
  for (std::size_t i : {2u, 3u}) {
    EXPECT_EQ(Member(lines[i], "status"), "failed");
    EXPECT_EQ(Member(lines[i], "reason"),
              "Не скопирован: не удалось создать папку " + Output() + Sep() + "Al'bom: это не папка")
        << lines[i];
  }
  EXPECT_EQ(Member(lines[0], "status"), "built");
  EXPECT_EQ(lines[4], "{\"summary\":{\"files\":4,\"failed\":2,\"changed\":2,\"dry_run\":false,\"stopped\":false,\"created_output\":false}}");
  EXPECT_EQ(FolderNames(output.path()), (std::vector<std::string>{"Al'bom", "Bez tega.mp3", "Veter - Pesnya.mp3"}));
}

// Its reason says that no file was changed only where that is so: not
// after the top folder's files were.
TEST_F(CliTest, AFolderThatCannotBeListedFailsAloneAndTheWalkGoesOn) {
  const auto native = MakeNativeFileSystem();
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "real run");
    // The top folder's listing is the first, «Альбом»'s the second.
    Fault fault;
    fault.failAt = 2;
    fault.error = std::make_error_code(std::errc::permission_denied);
    fault.onlyOperation = "ListFolders";
    FaultyFileSystem faulty(*native, fault);
    std::vector<std::string> arguments = {Source(), "--recursive", "--json"};
    if (dryRun) arguments.push_back("--dry-run");

    const Result result = RunCli(arguments, false, [] { return false; }, &faulty);

    EXPECT_EQ(result.exitCode, 1);
    const auto lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    EXPECT_EQ(Member(lines[2], "path"), "Альбом");
    EXPECT_EQ(Member(lines[2], "status"), "failed");
    const std::string reason = Member(lines[2], "reason");
    EXPECT_NE(reason.find("Не удалось прочитать папку"), std::string::npos) << reason;
    EXPECT_NE(reason.find("нет доступа"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("Ни один файл не изменён.") != std::string::npos, dryRun) << reason;
    EXPECT_EQ(lines[3], std::string("{\"summary\":{\"files\":2,\"failed\":1,\"changed\":2,\"dry_run\":") +
                            (dryRun ? "true" : "false") + ",\"stopped\":false,\"created_output\":false}}");
  }
}

// A file layer on which «Альбом» and all below it lie on a file system of
// their own, as a stick mounted inside the tree does; it counts how often
// each folder is checked and listed, and which folders are flushed.
class MountedStickFileSystem final : public ForwardingFileSystem {
 public:
  MountedStickFileSystem(FileSystem& real, fs::path stick, bool flushFails)
      : ForwardingFileSystem(real), stick_(std::move(stick)), flushFails_(flushFails) {}

  std::error_code CheckFolder(const fs::path& folder) override {
    ++checked[Utf8(folder)];
    return real_.CheckFolder(folder);
  }
  std::error_code ListFiles(const fs::path& folder, NameList& names) override {
    ++listed[Utf8(folder)];
    return real_.ListFiles(folder, names);
  }
  std::error_code FileSystemOf(const fs::path& folder, std::uint64_t& id) override {
    const std::string path = Utf8(folder), stick = Utf8(stick_);
    id = path.rfind(stick, 0) == 0 ? 2 : 1;
    return {};
  }
  std::error_code Flush(const fs::path& folder) override {
    std::uint64_t id = 0;
    FileSystemOf(folder, id);
    flushed.push_back(id);
    return flushFails_ ? std::make_error_code(std::errc::io_error) : std::error_code{};
  }

  std::map<std::string, int> checked, listed;
  std::vector<std::uint64_t> flushed;  // the file systems, in order

 private:
  fs::path stick_;
  bool flushFails_;
};

// Each file system the run wrote to is flushed once, at the end, however
// many of its folders were written; a failed flush is told and makes the
// exit code 1. Each folder is listed once, its files counted from that
// listing for the progress line.
TEST_F(CliTest, EachFileSystemWrittenToIsFlushedOnceAtTheEnd) {
  const auto native = MakeNativeFileSystem();
  struct Case {
    const char* name;
    bool copy;
    bool flushFails;
    std::vector<std::uint64_t> flushed;
  };
  const Case kCases[] = {
      {"in place over a tree with a stick inside", false, false, {1, 2}},
      {"copied to a stick", true, false, {2}},
      {"the flush fails", true, true, {2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    CopySourceInto(tree);
    MakeHidden(tree / ".скрытая");
    MountedStickFileSystem mounted(*native, c.copy ? output.path() : tree / "Альбом", c.flushFails);
    std::vector<std::string> arguments = {Utf8(tree.path()), "--recursive", "--json"};
    if (c.copy) arguments.insert(arguments.end(), {"--copy-to", Output()});

    const Result result = RunCli(arguments, true, [] { return false; }, &mounted);

    EXPECT_EQ(mounted.flushed, c.flushed);
    EXPECT_EQ(result.exitCode, c.flushFails ? 1 : 0) << result.out;
    EXPECT_EQ(result.out.find("Не удалось дописать файлы на диск") != std::string::npos, c.flushFails) << result.out;
    const std::map<std::string, int> once = {{Utf8(tree.path()), 1},
                                             {Utf8(tree / "Альбом"), 1},
                                             {Utf8(tree / "Альбом") + Sep() + "Диск 2", 1}};
    EXPECT_EQ(mounted.listed, once);
    for (const auto& [folder, times] : mounted.checked) EXPECT_EQ(times, 1) << folder;
  }
}

// Copy mode makes an output folder only for a copy that goes into it: no
// empty folder is mirrored, nor one whose files are no MP3 files; a folder
// on the way to a copy is made.
TEST_F(CliTest, OnlyTheFoldersACopyGoesIntoAreMade) {
  fs::create_directories(source / "Пусто/Глубже");
  fs::create_directory(source / "Текст");
  WriteFile(source / "Текст/notes.txt", BytesOf("no MP3"));
  fs::create_directories(source / "Глубоко/Ещё");
  WriteFile(source / "Глубоко/Ещё/x.mp3", AudioBytes(10));
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "real run");
    std::vector<std::string> arguments = {Source(), "--recursive", "--json", "--copy-to", Output()};
    if (dryRun) arguments.push_back("--dry-run");

    const Result result = RunCli(arguments);

    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(PathsAndStatus(result.out).size(), 5u) << result.out;
    std::vector<std::string> made;
    for (const auto& entry : fs::recursive_directory_iterator(output.path()))
      if (entry.is_directory()) made.push_back(Utf8(fs::relative(entry.path(), output.path())));
    std::sort(made.begin(), made.end());
    const std::vector<std::string> expected = {"Al'bom", "Al'bom" + Sep() + "Disk 2", "Gluboko", "Gluboko" + Sep() + "Esh'e"};
    EXPECT_EQ(made, dryRun ? std::vector<std::string>{} : expected);
  }
}

TEST_F(CliTest, ABadStartTouchesNothingAndSaysWhyOnOneLine) {
  WriteFile(source / "file.txt", AudioBytes(10));
  const std::string file = Utf8(source / "file.txt");
  const std::string missing = Utf8(source / "нет");
  const std::string missingParent = Utf8(source / "нет/и нет");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string errStart;
  };
  const Case kCases[] = {
      {"no source", {}, "zorvint-cli: не указана папка SOURCE"},
      {"an unknown option", {"--bogus", Source()}, "zorvint-cli: неизвестный параметр «--bogus»"},
      {"an unknown short option alone", {"-x"}, "zorvint-cli: неизвестный параметр «-x»"},
      {"an unknown short option among known ones", {"-r", "-x", Source()}, "zorvint-cli: неизвестный параметр «-x»"},
      {"--copy-to without a folder", {Source(), "--copy-to"}, "zorvint-cli: после --copy-to нужна папка"},
      {"-o without a folder", {Source(), "-o"}, "zorvint-cli: после -o нужна папка"},
      {"--encoding without a value", {Source(), "--encoding"}, "zorvint-cli: после --encoding нужно значение"},
      {"an unknown encoding", {Source(), "--encoding", "latin1"}, "zorvint-cli: неизвестная кодировка «latin1»"},
      {"an unknown table", {Source(), "--scheme", "gost"}, "zorvint-cli: неизвестная таблица «gost»"},
      {"--update in place", {Source(), "-u"}, "zorvint-cli: для --update нужна папка --copy-to"},
      {"an empty source", {""}, "zorvint-cli: папка SOURCE — пустая строка"},
      {"a missing source", {missing}, "zorvint-cli: Не найдена папка, из которой перекодировать MP3: " + missing},
      {"a source that is a file but no MP3", {file}, "zorvint-cli: это не MP3-файл и не папка: " + file},
      {"one of several sources missing", {Source(), missing}, "zorvint-cli: Не найдена папка, из которой"},
      {"a missing output whose parent is missing too", {Source(), "--copy-to", missingParent},
       "zorvint-cli: Не найдена папка, в которую копировать перекодированные MP3: " + missingParent},
      {"an output that is a file", {Source(), "--copy-to", file, "--dry-run"}, "zorvint-cli: Не найдена папка, в"},
  };
  const auto before = Snapshot(source.path());
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Result result = RunCli(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
  }
  EXPECT_EQ(Snapshot(source.path()), before);
}

TEST_F(CliTest, OutputIsUtf8WithTheTagsOddCharactersEscapedOrBlanked) {
  const fs::path folder = source / "Разное";
  fs::create_directory(folder);
  WriteFile(folder / "a.mp3", Concat(AudioBytes(10), TagBlock("q\"b\\c\td\x01", "", "", "", "", 0)));
#ifndef _WIN32
  // Not UTF-8: read as Windows-1251, as the run reads it.
  WriteFile(folder / fs::path(kPesnya1251 + ".mp3"), Concat(AudioBytes(10), TagBlock(kPesnya1251)));
#endif

  const Result json = RunCli({Utf8(folder), "--json"});
  const Result table = RunCli({Utf8(folder), "--dry-run"});

  const auto lines = Lines(json.out);
  ASSERT_GE(lines.size(), 2u) << json.out;
  EXPECT_EQ(lines[0],
            "{\"path\":\"a.mp3\",\"name\":\"a.mp3\",\"title\":\"q\\\"b\\\\c\\td\\u0001\",\"artist\":\"\","
            "\"album\":\"\",\"status\":\"unchanged\",\"reason\":null,\"truncated\":[],\"encoding\":\"ascii\"}");
  EXPECT_NE(table.out.find("\na.mp3\ta.mp3\tq\"b\\c d \t\t\n"), std::string::npos) << table.out;
#ifndef _WIN32
  ASSERT_EQ(lines.size(), 3u) << json.out;
  EXPECT_EQ(Member(lines[1], "path"), "Песня.mp3");
  EXPECT_EQ(Member(lines[1], "title"), "Pesnya");
#endif
}

#ifndef _WIN32
// A name may hold any byte but "/": in the table's path column each control
// character is escaped, so that every file is one line of five columns and
// nothing reaches the terminal as a command; the file's own column blanks
// them.
TEST_F(CliTest, ThePathColumnEscapesControlCharacters) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case kCases[] = {
      {"a\nb.mp3", "a\\nb.mp3"},
      {"a\tb.mp3", "a\\tb.mp3"},
      {"cr\r.mp3", "cr\\r.mp3"},
      {"\x1b[31mred.mp3", "\\x1b[31mred.mp3"},
      {"back\\slash.mp3", "back\\\\slash.mp3"},
      {"del\x7f.mp3", "del\\x7f.mp3"},
      {"c1\xC2\x9B" "1m.mp3", "c1\\xc2\\x9b1m.mp3"},
  };
  TempFolder folder;
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    WriteFile(folder.path() / c.name, AudioBytes(10));
    expected.push_back(c.shown);
  }

  const Result result = RunCli({Utf8(folder.path()), "--no-tags-from-names"});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), std::size(kCases) + 1) << result.out;
  lines.erase(lines.begin());
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    EXPECT_EQ(ControlCharacters(line), 0u) << line;
    shown.push_back(line.substr(0, line.find('\t')));
  }
  std::sort(shown.begin(), shown.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(shown, expected);
}
#endif

// A tree of hostile names, in place and copied: one file is one line of the
// table and one JSON object, whatever its name holds; the dry run tells what
// the real run does; the sources keep their bytes and each gets its copy.
TEST_F(CliTest, EveryHostileNameIsOneRowAndOneCopy) {
  TempFolder tree;
  MakeHostileTree(tree / "S", Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251)));
  const std::size_t count = HostileNames().size();
  const std::string sourceFolder = Utf8(tree / "S"), outputFolder = Utf8(tree / "out");
  const auto sourceBefore = Snapshot(tree / "S");

  const Result table = RunCli({sourceFolder, "--dry-run"});
  EXPECT_EQ(table.exitCode, 0) << table.err;
  const auto lines = Lines(table.out);
  EXPECT_EQ(lines.size(), count + 1) << table.out;
  for (const std::string& line : lines) {
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
    EXPECT_EQ(ControlCharacters(line), 0u) << line;
  }
  const Result dry = RunCli({sourceFolder, "--json", "--dry-run", "--copy-to", outputFolder});
  const Result real = RunCli({sourceFolder, "--json", "--copy-to", outputFolder});

  EXPECT_EQ(real.exitCode, 0) << real.out;
  EXPECT_EQ(PathsAndStatus(real.out).size(), count) << real.out;
  EXPECT_EQ(PathsAndStatus(dry.out), PathsAndStatus(real.out));
  EXPECT_EQ(Snapshot(tree / "S"), sourceBefore);
  EXPECT_EQ(FolderNames(tree / "out").size(), count);
  EXPECT_FALSE(fs::exists(tree / "INJECTED"));
}

// With --id3v2 each object tells what became of the file's ID3v2 tag, and
// the summary counts them; without it the output is as it always was.
TEST_F(CliTest, Id3v2TagsAreToldInTheJsonAndCounted) {
  TempFolder folder;
  const Bytes title = Id3v2FrameBytes(4, {"TIT2", Utf8Text(std::string("Один\0Два", 15))});
  const Bytes album = Id3v2FrameBytes(4, {"TALB", Utf16BeText(u"Ночь")});
  WriteFile(folder / "a.mp3", Concat(Id3v2TagBytes({4, 0, {title, album}, 10}), AudioBytes(300)));
  Bytes damaged = Id3v2TagBytes({3, 0, {Id3v2FrameBytes(3, {"TIT2", Latin1Text(kPesnya1251)})}, 0});
  damaged[17] = 0x7F;
  WriteFile(folder / "b.mp3", Concat(Concat(damaged, AudioBytes(300)), TagBlock(kVeter1251)));
  WriteFile(folder / "c.mp3", Concat(AudioBytes(300), TagBlock(kVeter1251)));

  const Result result = RunCli({Utf8(folder.path()), "--json", "--id3v2"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find(",\"id3v2\":{\"version\":\"2.4\",\"status\":\"recoded\",\"reason\":null,"
                          "\"title\":\"Odin; Dva\",\"artist\":null,\"album\":\"Noch'\"}}"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(Member(lines[0], "title"), "Odin; Dva");
  EXPECT_EQ(Member(lines[0], "status"), "built");
  EXPECT_NE(lines[1].find("\"status\":\"kept\",\"reason\":\"кадр TIT2 выходит за конец тега, тег оставлен как был\""),
            std::string::npos)
      << lines[1];
  EXPECT_EQ(Member(lines[1], "status"), "recoded");
  EXPECT_NE(lines[2].find(",\"id3v2\":null}"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find(",\"id3v2_recoded\":1,\"id3v2_kept\":1}}"), std::string::npos) << lines[3];

  const Result again = RunCli({Utf8(folder.path()), "--json"});
  EXPECT_EQ(again.out.find("id3v2"), std::string::npos) << again.out;
}

// The help names each option in both forms and shows both tables, read
// from the tables themselves; -h and -V are --help and --version.
// --encoding reads the ID3v2 tag's encoding-0 text too, and --scheme
// romanizes all of its text.
TEST_F(CliTest, TheTextRulesReachTheId3v2Tag) {
  TempFolder folder;
  const Bytes koi8 = Id3v2FrameBytes(3, {"TIT2", Latin1Text("\xEB\xC9\xCE\xCF")});  // «Кино» in KOI8-R
  const Bytes utf16 = Id3v2FrameBytes(3, {"TPE1", Utf16BeText(u"ЖАРА")});
  WriteFile(folder / "a.mp3", Concat(Id3v2TagBytes({3, 0, {koi8, utf16}, 10}), AudioBytes(300)));
  struct Case {
    std::vector<std::string> options;
    std::string title, artist;
  };
  const Case kCases[] = {
      {{}, "l'OP", "GARA"},
      {{"--encoding", "koi8-r"}, "Kino", "GARA"},
      {{"--encoding", "auto", "--scheme", "icao"}, "Kino", "ZHARA"},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> arguments = {Utf8(folder.path()), "-j", "-n", "--id3v2"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(arguments.back());
    const Result result = RunCli(arguments);
    const std::string line = Lines(result.out).at(0);
    EXPECT_NE(line.find("\"id3v2\":{\"version\":\"2.3\",\"status\":\"recoded\",\"reason\":null,\"title\":\"" + c.title +
                        "\",\"artist\":\"" + c.artist + "\""),
              std::string::npos)
        << line;
  }
}

TEST_F(CliTest, HelpAndVersion) {
  const Result help = RunCli({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Перекодирует теги ID3v1", 0), 0u) << help.out;
  for (const char* option : {"-o,--copy-to OUTPUT", "--no-tags-from-names", "-r,--recursive", "-n,--dry-run",
                             "-j,--json", "-u,--update", "--encoding ENCODING", "--scheme TABLE", "-q,--quiet",
                             "-v,--verbose", "-h,--help", "-V,--version", "--id3v2"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  for (const char* table : {"Таблица zorvint", "ж→g", "щ→sh'", "я→ya", "Таблица icao", "ж→zh", "щ→shch", "ь→(ничего)"})
    EXPECT_NE(help.out.find(table), std::string::npos) << table;
  EXPECT_EQ(RunCli({"-h"}).out, help.out);
  const Result version = RunCli({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("zorvint-cli ", 0), 0u) << version.out;
  EXPECT_EQ(RunCli({"-V"}).out, version.out);
}

TEST_F(CliTest, AStopComesBetweenTwoFilesAndEndsWith130) {
  const fs::path first = source / "Без тега.mp3";
  const Result result = RunCli({Source(), "--json"}, false, [&] { return ReadFile(first).size() > 300; });

  EXPECT_EQ(result.exitCode, 130);
  const auto lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 2u) << result.out;
  EXPECT_EQ(Member(lines[0], "path"), "Без тега.mp3");
  EXPECT_EQ(lines[1], "{\"summary\":{\"files\":1,\"failed\":0,\"changed\":1,\"dry_run\":false,\"stopped\":true,\"created_output\":false}}");
  EXPECT_EQ(ReadFile(source / "Ветер - Песня.mp3"), Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251)));
}

std::string OwnProcessId() {
#ifdef _WIN32
  return std::to_string(::GetCurrentProcessId());
#else
  return std::to_string(::getpid());
#endif
}

// A run that was killed leaves its temporary copy behind; a later run into
// that folder removes it, and says how many it removed. A copy whose writer
// still runs, or holds it locked, stays, and so does any other name.
TEST_F(CliTest, TemporariesThatAnEndedRunLeftAreRemoved) {
  // No process has this id: it is past the largest a system hands out.
  const std::string gone = ".zorvint-2147483000-";
  fs::create_directory(output / "Al'bom");
  const std::vector<std::string> left = {Utf8(output / (gone + "0.part")), Utf8(output / "Al'bom") + Sep() + gone + "7.part"};
  const std::vector<std::string> kept = {".zorvint-" + OwnProcessId() + "-0.part", ".zorvint-x-0.part",
                                         gone + "1.txt"};
  for (const auto& file : left) WriteFile(fs::u8path(file), BytesOf("half a copy"));
  for (const auto& file : kept) WriteFile(output / file, BytesOf("not a leftover"));
#ifndef _WIN32
  // Its writer runs on another machine that shares the folder.
  const std::string locked = gone + "2.part";
  WriteFile(output / locked, BytesOf("still written"));
  const int descriptor = ::open((output / locked).c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::flock(descriptor, LOCK_EX), 0);
#endif

  const Result result = RunCli({Source(), "--recursive", "--json", "--copy-to", Output()});

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "Удалено временных файлов, оставшихся от прерванных запусков: 2.\n");
  for (const auto& file : left) EXPECT_FALSE(fs::exists(fs::u8path(file))) << file;
  for (const auto& file : kept) EXPECT_TRUE(fs::exists(output / file)) << file;
#ifndef _WIN32
  EXPECT_TRUE(fs::exists(output / locked));
  ::close(descriptor);
#endif
}

// A standard output that takes its first bytes and then fails, as a full
// disk or a reader that went away makes it fail.
class FailingOutput final : public std::streambuf {
 public:
  explicit FailingOutput(std::size_t room) : room_(room) {}

 protected:
  int_type overflow(int_type character) override {
    if (room_ == 0) return traits_type::eof();
    --room_;
    return character;
  }

 private:
  std::size_t room_;
};

// Output that cannot be written stops the run between two files, as Ctrl+C
// does; the summary and the reason go to standard error, and a reader that
// went away ends it as SIGPIPE would have. What was written is flushed.
TEST_F(CliTest, OutputThatCannotBeWrittenStopsTheRun) {
  struct Case {
    const char* name;
    std::size_t room;
    std::errc error;
    int exitCode;
    std::string reason;
  };
  const Case kCases[] = {
      {"a full disk", 0, std::errc::no_space_on_device, 1, "на диске нет места"},
      {"a reader gone within the first line", 100, std::errc::broken_pipe, 141, "читающая программа закрыла канал"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempFolder tree;
    CopySourceInto(tree);
    MakeHidden(tree / ".скрытая");
    EmptyOutput();
    const auto native = MakeNativeFileSystem();
    Fault noFault;
    FaultyFileSystem counted(*native, noFault);
    FailingOutput failing(c.room);
    std::ostream out(&failing);
    std::ostringstream err;
    Console console{out, err, false, false, [] { return false; }, [] { return 2; },
                    [&] { return std::make_error_code(c.error); }};

    const int exitCode = RunCommandLine(
        {"zorvint-cli", Utf8(tree.path()), "--recursive", "--json", "--copy-to", Output()}, console, counted);

    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(err.str(), "Файлов: 1, изменено: 1, не удалось: 0. Остановлено: не удалось записать вывод (" +
                             c.reason + ").\n");
    EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"Bez tega.mp3"});
    EXPECT_EQ(std::count(counted.operations().begin(), counted.operations().end(), "Flush"), 1);
  }
}

TEST_F(CliTest, ProgressOnlyOnATerminalAndClearedAtTheEnd) {
  const Result shown = RunCli({Source(), "--recursive", "--dry-run"}, true);
  EXPECT_EQ(shown.err.rfind("\r[", 0), 0u) << shown.err;
  EXPECT_NE(shown.err.find("] 1 из 4"), std::string::npos) << shown.err;
  const std::string last = shown.err.substr(shown.err.rfind('\r'));
  EXPECT_EQ(last, "\rПробный прогон, ничего не изменено. Файлов: 4, изменилось бы: 4, не удалось: 0.\n");

  const Result plain = RunCli({Source(), "--recursive"});
  EXPECT_EQ(plain.err, "Файлов: 4, изменено: 4, не удалось: 0.\n");
}

// Characters, not bytes: the Russian letters of a folder are two bytes each.
std::size_t Characters(const std::string& utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

TEST(ProgressLineText, FitsItsWidthAndKeepsTheEndOfALongFolder) {
  EXPECT_EQ(ProgressLineText(0, 4, "", 79), "[--------------------] 0 из 4");
  EXPECT_EQ(ProgressLineText(2, 4, "Альбом", 79), "[##########----------] 2 из 4 Альбом");
  EXPECT_EQ(ProgressLineText(4, 4, "", 79), "[####################] 4 из 4");
  const std::string folder = "Исполнитель/" + std::string(100, 'x') + "/Диск 2";
  for (std::size_t width : {79u, 40u, 32u, 31u, 30u, 10u}) {
    SCOPED_TRACE(width);
    const std::string line = ProgressLineText(3, 4, folder, width);
    EXPECT_LE(Characters(line), std::max<std::size_t>(width, Characters("[###############-----] 3 из 4")));
    if (width >= 32) {
      EXPECT_EQ(Characters(line), width);
      EXPECT_NE(line.find(" …"), std::string::npos) << line;
    }
    if (width >= 40) {
      EXPECT_EQ(line.substr(line.size() - std::string("/Диск 2").size()), "/Диск 2") << line;
    }
  }
}

}  // namespace
}  // namespace zorvint

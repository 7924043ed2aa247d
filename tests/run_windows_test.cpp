// What the file layer and the run do differently on Windows: "\" between
// folder and name, attributes instead of dot names, UTF-16 names, and
// copies over files that exist.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "faulty_file_system.h"
#include "recording_sink.h"
#include "run/file_errors.h"
#include "run/recode_run.h"
#include "run/windows_long_path.h"
#include "temp_folder.h"
#include "translit/encoding.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;


// Checks recoding on real temporary folders, by the rows and failures reported and by the bytes
// left on disk. Most tests share a fixture with a source folder, an output folder and a sink: they
// write files, run the recode, then inspect the sink and both folders, and they reset the sink
// between two runs. Other tests skip the run and call the native file layer or the path and name
// converters directly. Win32 calls set up and inspect what the layer under test must not be relied
// on for, such as attributes, links, locks and very long paths.
void SetAttributes(const fs::path& file, DWORD attributes) {
  ASSERT_TRUE(::SetFileAttributesW(file.c_str(), attributes)) << ::GetLastError();
}

// Names stay UTF-16, so letters with no byte in the code page can still be compared. Sorting is
// needed because directory_iterator promises no order; it goes by code unit, which puts Latin
// before Cyrillic before CJK.
std::vector<std::wstring> WideFolderNames(const fs::path& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  std::sort(names.begin(), names.end());
  return names;
}

class WindowsRunTest : public ::testing::Test {
 protected:
  // The options are filled by position, starting with source and output. An empty output means in
  // place; in this suite the third value is true exactly when an output folder is given.
  void Run(const RecodeOptions& options) { RecodeRun(options, sink); }

  // GoogleTest builds a new fixture for each test, so both folders and the sink start fresh there
  // and nothing carries over from one test to the next.
  TempFolder source;
  TempFolder output;
  RecordingSink sink;
};

// The join adds its backslash without looking at the end of the folder, so "C:\Music\" gives a
// doubled one. Win32 treats repeated separators in an ordinary path as one, so the result still
// names the same file.
TEST(WindowsJoinPath, JoinsWithABackslashEvenAfterOne) {
  EXPECT_EQ(JoinPath(L"C:\\Music", L"a.mp3").native(), L"C:\\Music\\a.mp3");
  EXPECT_EQ(JoinPath(L"C:\\Music\\", L"a.mp3").native(), L"C:\\Music\\\\a.mp3");
  EXPECT_EQ(JoinPath(L"C:/Music/", L"a.mp3").native(), L"C:/Music/\\a.mp3");
}

TEST_F(WindowsRunTest, FolderTextsEndingInASeparatorStillWork) {
  // 0xC0 is the Cyrillic capital A in Windows-1251 and has to come out as the Latin "A", while the
  // ten audio bytes before the tag stay as they are.
  WriteFile(source / L"Ветер.mp3", Concat(AudioBytes(10), TagBlock("\xC0")));
  // The second pass finds the first pass's Veter.mp3 in the output folder, so it also copies over
  // an existing file.
  for (const wchar_t* end : {L"\\", L"/"}) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(end)));
    // Without the reset the second pass would be judged together with what the first one recorded.
    sink = {};
    Run({source.path().native() + end, output.path().native() + end, true, true});
    EXPECT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"Veter.mp3"});
    EXPECT_EQ(ReadFile(output / L"Veter.mp3"), Concat(AudioBytes(10), TagBlock("A")));
  }
}

// The fixture's own way to long paths, so that it does not depend on the
// layer under test: the extended-length form of an absolute path.
std::wstring Extended(const fs::path& path) { return L"\\\\?\\" + path.native(); }

// Six folders of 50 letters below folder: a path of over 300 characters,
// made with the extended-length form.
fs::path MakeDeepFolder(const fs::path& folder) {
  fs::path deep = folder;
  // The letters run from 'a' to 'f'. Each level adds a separator and 50 characters, so six levels
  // add 6 * 51 = 306 to the length of the starting folder.
  for (wchar_t letter = L'a'; letter < L'a' + 6; ++letter) {
    deep /= std::wstring(49, letter) + L"я";
    // CreateDirectoryW makes one level only, so each parent must exist before its child.
    // ADD_FAILURE is used because the ASSERT macros need a function that returns void.
    if (!::CreateDirectoryW(Extended(deep).c_str(), nullptr)) ADD_FAILURE() << ::GetLastError();
  }
  return deep;
}

void WriteDeepFile(const fs::path& file, const Bytes& bytes) {
  // CREATE_ALWAYS empties a file that is already there, so a file recoded by an earlier pass goes
  // back to its first bytes.
  const HANDLE handle =
      ::CreateFileW(Extended(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE) << ::GetLastError();
  DWORD written = 0;
  // EXPECT rather than ASSERT, so that a failed write still reaches CloseHandle; a handle left
  // open with share mode 0 would block later opens of the file.
  EXPECT_TRUE(::WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  ::CloseHandle(handle);
}

Bytes ReadDeepFile(const fs::path& file) {
  const HANDLE handle = ::CreateFileW(Extended(file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  // A missing file gives a marker text instead of stopping, so the caller's comparison fails and
  // shows the reason.
  if (handle == INVALID_HANDLE_VALUE) return BytesOf("(missing)");
  // One read of at most 65536 bytes is enough for the small files made here; a longer file would
  // come back cut off.
  Bytes bytes(1 << 16);
  DWORD read = 0;
  ::ReadFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  ::CloseHandle(handle);
  // ReadFile sets the count to zero before it starts, so a failed read gives an empty result and
  // not a buffer of zeros.
  bytes.resize(read);
  return bytes;
}

TEST(WindowsLongPaths, TheExtendedLengthFormIsFullAndLiteral) {
  const std::wstring folder(60, L'п');
  // Five names of 60 letters and four separators make 304 characters, past the classic limit even
  // before a drive or share is put in front.
  const std::wstring deep = folder + L"\\" + folder + L"\\" + folder + L"\\" + folder + L"\\" + folder;
  struct Case {
    const char* name;
    std::wstring path, extended;
  };
  // In the second row "x/.." cancels out and "//.\" shrinks to one backslash; substr(61) drops the
  // first folder and its separator, which the row has already spelled out. The last row keeps its
  // "..", because Windows does not resolve dots in the extended-length form and the text must pass
  // through unchanged.
  const Case cases[] = {
      {"a drive's path", L"C:\\" + deep, L"\\\\?\\C:\\" + deep},
      {"slashes, doubled separators, . and ..", L"C:/x/../" + folder + L"//.\\" + deep.substr(61),
       L"\\\\?\\C:\\" + deep},
      {"a share's path", L"\\\\server\\share\\" + deep, L"\\\\?\\UNC\\server\\share\\" + deep},
      {"the form already", L"\\\\?\\C:\\" + deep + L"\\..", L"\\\\?\\C:\\" + deep + L"\\.."},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ExtendedLengthPath(row.path), row.extended);
    // The temporary ApiPath lives until the end of the full expression, so its text is copied into
    // a wstring while the pointer is still valid.
    EXPECT_EQ(std::wstring(ApiPath(row.path).c_str()), row.extended);
  }
  const std::wstring shortPath = L"C:\\" + folder;
  // Both sides are pointers, so this compares addresses: a short path must be handed on as the
  // caller's own buffer, without a copy. That buffer therefore has to outlive the ApiPath.
  EXPECT_EQ(ApiPath(shortPath).c_str(), shortPath.c_str()) << "a short path goes as it is";
}

// Folders past the classic limit of 260 characters, given as a user would
// type them (one with "/" and a separator at its end) or already in the
// extended-length form: the run lists, copies and recodes there, and a
// walk's folders are listed and made there.
TEST_F(WindowsRunTest, PathsLongerThanTheClassicLimit) {
  const fs::path deepSource = MakeDeepFolder(source.path());
  const fs::path deepOutput = MakeDeepFolder(output.path());
  // Guards the setup: with shorter paths the checks below could pass without ever going past the
  // limit.
  ASSERT_GT(deepSource.native().size(), 300u);
  struct Form {
    const char* name;
    std::wstring source, output;
  };
  // Takes the text by value, so the native form it is given stays unchanged for the other rows.
  auto slashes = [](std::wstring text) {
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
  };
  const Form forms[] = {
      {"as it is", deepSource.native(), deepOutput.native()},
      {"with slashes and a separator at the end", slashes(deepSource.native()) + L"/", deepOutput.native() + L"\\"},
      {"in the extended-length form", Extended(deepSource), Extended(deepOutput)},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    // Each form starts from the same state. The in-place run of the pass before has already
    // recoded this file, so it is written anew, and the earlier copy is deleted so that it cannot
    // be mistaken for a new one. In the first pass there is nothing to delete, and that result is
    // ignored.
    WriteDeepFile(deepSource / L"Ветер.mp3", Concat(AudioBytes(10), TagBlock("\xC0")));
    ::DeleteFileW(Extended(deepOutput / L"Veter.mp3").c_str());

    sink = {};
    Run({form.source, form.output, true, true});
    EXPECT_TRUE(sink.runFailures.empty());
    EXPECT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(sink.rowNames(), std::vector<std::string>{"Veter.mp3"});
    EXPECT_EQ(ReadDeepFile(deepOutput / L"Veter.mp3"), Concat(AudioBytes(10), TagBlock("A")));

    sink = {};
    // The copy run left the source as it was, so this in-place run still has 0xC0 to recode. The
    // file is then read under its Cyrillic name, which the run must have kept.
    Run({form.source, {}, false, false});
    EXPECT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(ReadDeepFile(deepSource / L"Ветер.mp3"), Concat(AudioBytes(10), TagBlock("A")));
  }

  const auto fileSystem = MakeNativeFileSystem();
  // The file layer's operations return an error value that tests false on success, so EXPECT_FALSE
  // here means "no error". Exists, further down, gives a plain yes or no instead.
  EXPECT_FALSE(fileSystem->CheckFolder(deepSource));
  EXPECT_FALSE(fileSystem->CreateFolder(deepOutput / L"Альбом"));
  std::vector<fs::path> folders;
  EXPECT_FALSE(fileSystem->ListFolders(deepOutput, folders));
  // The list holds bare names without the parent path, and Veter.mp3, still there from the last
  // pass, is not among them because it is no folder.
  EXPECT_EQ(folders, std::vector<fs::path>{L"Альбом"});
  // A folder missing there is missing, not a name too long.
  EXPECT_EQ(fileSystem->CreateFolder(deepOutput / L"нет" / L"Альбом"), std::errc::no_such_file_or_directory);
  EXPECT_EQ(fileSystem->Replace((deepOutput / L"Veter.mp3").native(), (deepOutput / L"нет" / L"Veter.mp3").native()),
            std::errc::no_such_file_or_directory);
  // The failed Replace must leave the file it was to move in place; only then does Remove have
  // something to delete.
  EXPECT_TRUE(fileSystem->Exists((deepOutput / L"Veter.mp3").native()));
  EXPECT_FALSE(fileSystem->Remove((deepOutput / L"Veter.mp3").native()));
  EXPECT_FALSE(fileSystem->Exists((deepOutput / L"Veter.mp3").native()));
}

TEST_F(WindowsRunTest, HiddenAndSystemFilesAreLeftOutButNotDotNames) {
  for (const wchar_t* name : {L"plain.mp3", L"readonly.mp3", L"archive.mp3", L".dot.mp3", L"hidden.mp3",
                              L"system.mp3", L"both.mp3"})
    WriteFile(source / name, Concat(AudioBytes(10), TagBlock("\xC0")));
  SetAttributes(source / L"readonly.mp3", FILE_ATTRIBUTE_READONLY);
  SetAttributes(source / L"archive.mp3", FILE_ATTRIBUTE_ARCHIVE);
  SetAttributes(source / L"hidden.mp3", FILE_ATTRIBUTE_HIDDEN);
  SetAttributes(source / L"system.mp3", FILE_ATTRIBUTE_SYSTEM);
  SetAttributes(source / L"both.mp3", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // A folder whose name ends in .mp3 must not be taken for a file; it appears in neither the rows
  // nor the failures.
  fs::create_directory(source / L"folder.mp3");

  Run({source.path(), output.path(), true, false});

  const std::vector<std::string> ordinary = {".dot.mp3", "archive.mp3", "plain.mp3", "readonly.mp3"};
  EXPECT_EQ(sink.rowNames(), ordinary);
  EXPECT_TRUE(sink.fileFailures.empty());
  // The output folder is compared as well as the rows, so a hidden or system file that was copied
  // without being reported would also show.
  EXPECT_EQ(FolderNames(output.path()), ordinary);
  // The copy of a read-only file is recoded and can be replaced next time.
  EXPECT_EQ(ReadFile(output / L"readonly.mp3"), Concat(AudioBytes(10), TagBlock("A")));
  EXPECT_EQ(::GetFileAttributesW((output / L"readonly.mp3").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
  EXPECT_EQ(::GetFileAttributesW((source / L"readonly.mp3").c_str()) & FILE_ATTRIBUTE_READONLY,
            DWORD{FILE_ATTRIBUTE_READONLY});

  // In place a read-only file takes part but cannot be written.
  sink = {};
  Run({source.path(), {}, false, false});
  // The read-only file gets a failure in place of a row, so the four files of the copy run split
  // into three rows and one failure. The hidden and system files are still in neither list.
  EXPECT_EQ(sink.rowNames(), (std::vector<std::string>{".dot.mp3", "archive.mp3", "plain.mp3"}));
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::OpenFailed);
  EXPECT_EQ(sink.fileFailures[0].error, std::errc::permission_denied);
  EXPECT_EQ(ReadFile(source / L"readonly.mp3"), Concat(AudioBytes(10), TagBlock("\xC0")));
  EXPECT_EQ(ReadFile(source / L"hidden.mp3"), Concat(AudioBytes(10), TagBlock("\xC0")));
}

TEST_F(WindowsRunTest, NamesWithLettersOutsideTheCodePageWork) {
  // Greek and CJK letters have no byte in Windows-1251; the clef lies beyond
  // 16 bits, so its name holds a surrogate pair.
  WriteFile(source / L"Песня Ωμέγα.mp3", Concat(AudioBytes(10), TagBlock(kPesnya1251)));
  // This file and the next have no tag, so the run has to build one from the name.
  WriteFile(source / L"東京 - Ночь.mp3", AudioBytes(10));
  WriteFile(source / L"Ключ 𝄞.mp3", AudioBytes(10));

  Run({source.path(), output.path(), true, true});

  EXPECT_TRUE(sink.fileFailures.empty());
  // The "ь" becomes an apostrophe, and letters that are not Cyrillic pass through unchanged. The
  // order is by code unit: K, then P, then the CJK letters.
  EXPECT_EQ(WideFolderNames(output.path()),
            (std::vector<std::wstring>{L"Kluch 𝄞.mp3", L"Pesnya Ωμέγα.mp3", L"東京 - Noch'.mp3"}));
  ASSERT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sink.rows[0].Name, U"Kluch 𝄞.mp3");
  EXPECT_EQ(sink.rows[1], (ListRow{U"Pesnya Ωμέγα.mp3", U"Pesnya", U"", U"", TagOutcome::Recoded, {}, U"Песня Ωμέγα.mp3",
                                   TagEncoding::Cp1251}));
  EXPECT_EQ(sink.rows[2].Name, U"東京 - Noch'.mp3");
  // The row keeps the real letters, although the tag bytes checked below can only hold '?' in
  // their place.
  EXPECT_EQ(sink.rows[2].Artist.substr(0, 2), U"東京");
  // The tag holds bytes of the code page; a letter it lacks is written as '?'.
  const Bytes built = ReadFile(output / L"東京 - Noch'.mp3");
  // Ten audio bytes plus a new tag of 128.
  ASSERT_EQ(built.size(), 138u);
  // The tag starts at offset 10 with "TAG", and the title follows at 13.
  EXPECT_EQ(Bytes(built.begin() + 10, built.begin() + 18), BytesOf("TAGNoch'"));
  // The title field is 30 bytes wide, so the artist starts at 10 + 3 + 30 = 43.
  EXPECT_EQ(Bytes(built.begin() + 43, built.begin() + 46), BytesOf("?? "));
  // The in-place run keeps the names as they were.
  sink = {};
  Run({source.path(), {}, false, false});
  ASSERT_EQ(sink.rows.size(), 3u);
  EXPECT_EQ(sink.rows[2].Name, U"東京 - Ночь.mp3");
}

TEST_F(WindowsRunTest, CyrillicNamesReadAsTheCodePageInterfacesReadThem) {
  // The 8-bit Win32 calls convert names with the active code page, so comparing them with a
  // Windows-1251 decoding makes sense only where that page is 1251.
  if (::GetACP() != 1251) GTEST_SKIP() << "the 8-bit code page is " << ::GetACP() << ", not 1251";
  // Ё, №, « and » lie outside the unbroken run from А to я in Windows-1251, so a conversion that
  // only shifts that range would get them wrong.
  const std::vector<std::wstring> names = {L"Ветер - Песня.mp3", L"Ёжик №5.mp3", L"Объём «Щ».mp3"};
  for (const auto& name : names) WriteFile(source / name, AudioBytes(1));

  NameList wide;
  ASSERT_FALSE(MakeNativeFileSystem()->ListFiles(source.path(), wide));
  std::vector<Text> fromWide;
  for (std::size_t i = 0; i < wide.size(); ++i) fromWide.push_back(NameToText(fs::path(NativeString(wide[i]))));

  std::vector<Text> fromAnsi;
  WIN32_FIND_DATAA entry;
  const std::string pattern = EncodeCp1251(NameToText(source.path())) + "\\*.mp3";
  const HANDLE search = ::FindFirstFileA(pattern.c_str(), &entry);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // FindFirstFileA has already filled entry with the first match, so it is stored before
  // FindNextFileA overwrites it.
  do fromAnsi.push_back(DecodeCp1251(entry.cFileName));
  while (::FindNextFileA(search, &entry));
  ::FindClose(search);

  // The two listings need not come in the same order, so both are sorted before they are compared.
  std::sort(fromWide.begin(), fromWide.end());
  std::sort(fromAnsi.begin(), fromAnsi.end());
  EXPECT_EQ(fromWide, fromAnsi);
  // Two empty lists would be equal too; the count shows that the files were really found.
  EXPECT_EQ(fromWide.size(), names.size());
}

TEST(WindowsNames, UnitsAndCharactersConvertBothWays) {
  struct Case {
    std::wstring name;
    Text text;
  };
  // The pair D834 DD1E gives 0x10000 + 0x34 * 0x400 + 0x11E = 0x1D11E. In the last row the halves
  // stand in the wrong order, so they form no pair and stay two characters. Windows allows such
  // names, and a file can be opened again only if its name survives the way there and back.
  const Case kCases[] = {
      {L"", U""},
      {L"Ветер.mp3", U"Ветер.mp3"},
      {L"\xD834\xDD1E", U"\U0001D11E"},  // a surrogate pair is one character
      {L"a\xD834.mp3", U"a\xD834.mp3"},  // a lone surrogate stays what it was
      {L"\xDD1E\xD834", U"\xDD1E\xD834"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(::testing::PrintToString(c.name));
    EXPECT_EQ(NameToText(c.name), c.text);
    EXPECT_EQ(TextToName(c.text).native(), c.name);
  }
}

TEST_F(WindowsRunTest, ACopyReplacesAnEarlierFileOfItsName) {
  WriteFile(source / L"Ветер.mp3", Concat(AudioBytes(10), TagBlock("\xC0")));
  // If the copy took over this attribute, the second pass would meet a read-only Veter.mp3 in its
  // way.
  SetAttributes(source / L"Ветер.mp3", FILE_ATTRIBUTE_READONLY);
  WriteFile(output / L"Veter.mp3", BytesOf("an earlier file"));

  // The first pass replaces a file that did not come from the run, the second a copy made by the
  // run itself.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    sink = {};
    Run({source.path(), output.path(), true, true});
    EXPECT_TRUE(sink.fileFailures.empty());
    EXPECT_EQ(FolderNames(output.path()), std::vector<std::string>{"Veter.mp3"});
    EXPECT_EQ(ReadFile(output / L"Veter.mp3"), Concat(AudioBytes(10), TagBlock("A")));
  }
}

// In place nothing is written through a symbolic link; a copy reads
// through it. Making one takes developer mode or a privilege (and a Wine
// that knows reparse points), so without it the case is skipped.
TEST_F(WindowsRunTest, InPlaceNothingIsWrittenThroughASymbolicLink) {
  // The target lies outside both folders, so only a write through the link could change it.
  TempFolder elsewhere;
  const Bytes target = Concat(AudioBytes(10), TagBlock("\xC0"));
  WriteFile(elsewhere / L"target.mp3", target);
  const fs::path link = source / L"link.mp3";
  if (!::CreateSymbolicLinkW(link.c_str(), (elsewhere / L"target.mp3").c_str(),
                             SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE))
    GTEST_SKIP() << "no symbolic link can be made here: " << ::GetLastError();
  if ((::GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    GTEST_SKIP() << "the link made is no reparse point here";

  Run({source.path(), {}, false, true});
  // Checked before the skip below, so it also holds where the link is not listed.
  EXPECT_EQ(ReadFile(elsewhere / L"target.mp3"), target);
  // Wine 8 makes such a link yet opens it neither way, so it is not listed.
  if (sink.progress.empty()) GTEST_SKIP() << "the link made here cannot be opened, so it is not listed";
  // The link is reported as a failure of its own kind and not silently passed over.
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::IsLink);
  EXPECT_EQ(ReadFile(elsewhere / L"target.mp3"), target);

  sink = {};
  Run({source.path(), output.path(), true, true});
  EXPECT_TRUE(sink.fileFailures.empty());
  EXPECT_EQ(ReadFile(output / L"link.mp3"), Concat(AudioBytes(10), TagBlock("A")));
  EXPECT_EQ(ReadFile(elsewhere / L"target.mp3"), target);
}

// A second name of a source file in the output folder is an entry that the
// copy replaces; the source keeps its bytes.
TEST_F(WindowsRunTest, AHardLinkInTheOutputFolderToASourceIsReplaced) {
  const Bytes before = Concat(AudioBytes(10), TagBlock("\xC0"));
  WriteFile(source / L"Gamma.mp3", before);
  // Both names now share one set of bytes, so writing into the output file would change the source
  // as well; the copy has to put a new file behind the name. Hard links work only within one
  // volume, so both temporary folders must be on the same one.
  ASSERT_TRUE(::CreateHardLinkW((output / L"Gamma.mp3").c_str(), (source / L"Gamma.mp3").c_str(), nullptr))
      << ::GetLastError();

  Run({source.path(), output.path(), true, true});

  EXPECT_TRUE(sink.fileFailures.empty());
  EXPECT_EQ(ReadFile(source / L"Gamma.mp3"), before);
  EXPECT_EQ(ReadFile(output / L"Gamma.mp3"), Concat(AudioBytes(10), TagBlock("A")));
}

TEST_F(WindowsRunTest, NamesDifferingOnlyInCaseAreOneFile) {
  WriteFile(source / L"Жара.mp3", Concat(AudioBytes(10), TagBlock("zhara")));
  WriteFile(source / L"GARA.mp3", Concat(AudioBytes(10), TagBlock("gara")));

  // Source and output are the same folder, so a copy's new name can hit a file that is itself a
  // source. Exactly one file must be refused, both must keep their bytes, and no third name may
  // appear.
  Run({source.path(), source.path(), true, true});

  EXPECT_EQ(ReadFile(source / L"GARA.mp3"), Concat(AudioBytes(10), TagBlock("gara")));
  EXPECT_EQ(ReadFile(source / L"Жара.mp3"), Concat(AudioBytes(10), TagBlock("zhara")));
  EXPECT_EQ(WideFolderNames(source.path()), (std::vector<std::wstring>{L"GARA.mp3", L"Жара.mp3"}));
  ASSERT_EQ(sink.fileFailures.size(), 1u);
  EXPECT_EQ(sink.fileFailures[0].kind, FileFailureKind::WouldReplaceSource);
}

// The run tells failures apart by comparing with std::errc; the Win32 codes
// behind them must compare equal.
TEST_F(WindowsRunTest, FileLayerErrorsCompareAsPortableConditions) {
  const auto fileSystem = MakeNativeFileSystem();
  WriteFile(source / L"file.mp3", AudioBytes(200));
  WriteFile(source / L"readonly.mp3", AudioBytes(200));
  SetAttributes(source / L"readonly.mp3", FILE_ATTRIBUTE_READONLY);
  WriteFile(source / L"busy.mp3", AudioBytes(200));
  fs::create_directory(source / L"folder.mp3");
  // Share mode 0 makes every other open of this file fail while the handle is held, so it is
  // closed only after the table has been run.
  const HANDLE busy = ::CreateFileW((source / L"busy.mp3").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(busy, INVALID_HANDLE_VALUE);

  struct Case {
    const char* name;
    fs::path file;
    // A condition can hold both the standard errc values and the file layer's own NotRegularFile,
    // so one table covers both; comparing an error code with it goes through the categories'
    // equivalence.
    std::error_condition expected;
  };
  const std::error_condition notRegular(static_cast<int>(FileError::NotRegularFile), FileErrorCategory());
  const Case kOpenCases[] = {
      {"missing file", source / L"missing.mp3", std::errc::no_such_file_or_directory},
      {"missing folder", source / L"missing" / L"a.mp3", std::errc::no_such_file_or_directory},
      {"read-only file", source / L"readonly.mp3", std::errc::permission_denied},
      {"file in use", source / L"busy.mp3", std::errc::device_or_resource_busy},
      {"folder", source / L"folder.mp3", notRegular},
      {"device", L"NUL", notRegular},
  };
  for (const auto& c : kOpenCases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<OpenFile> opened;
    EXPECT_EQ(fileSystem->OpenForUpdate(c.file, opened), c.expected);
    // A failed open must not leave a half-made object behind in the out parameter.
    EXPECT_EQ(opened, nullptr);
  }
  ::CloseHandle(busy);

  EXPECT_EQ(fileSystem->CheckFolder(source / L"file.mp3"), std::errc::not_a_directory);
  EXPECT_EQ(fileSystem->CheckFolder(source / L"missing"), std::errc::no_such_file_or_directory);
  NameList names;
  EXPECT_EQ(fileSystem->ListFiles(source / L"missing", names), std::errc::no_such_file_or_directory);
  // A single name may have at most 255 characters on NTFS, so 300 is too long even where long
  // paths are allowed.
  EXPECT_EQ(fileSystem->Replace(source / L"file.mp3", source / fs::path(std::wstring(300, L'x'))),
            std::errc::filename_too_long);
  EXPECT_EQ(fileSystem->Remove(source / L"missing.mp3"), std::errc::no_such_file_or_directory);

  std::unique_ptr<OpenFile> file;
  ASSERT_FALSE(fileSystem->OpenForUpdate(source / L"file.mp3", file));
  std::uint8_t byte;
  // The file's 200 bytes have offsets 0 to 199, so even one byte at 200 lies past the end. That is
  // an error and not a short read, and the file can still be closed normally.
  EXPECT_EQ(file->ReadAt(200, {&byte, 1}), FileError::UnexpectedEnd);
  EXPECT_FALSE(file->Close());
}

TEST_F(WindowsRunTest, SameFileSeesThroughCaseAndSeparators) {
  const auto fileSystem = MakeNativeFileSystem();
  WriteFile(source / L"Song.mp3", AudioBytes(1));
  WriteFile(source / L"Other.mp3", AudioBytes(1));
  EXPECT_TRUE(fileSystem->SameFile(source / L"Song.mp3", source / L"SONG.MP3"));
  // Folders can be compared as well, and a separator at the end makes no difference.
  EXPECT_TRUE(fileSystem->SameFile(source.path(), source.path().native() + L"\\"));
  EXPECT_FALSE(fileSystem->SameFile(source / L"Song.mp3", source / L"Other.mp3"));
  // A missing file counts as a different file and not as an error, so callers get a plain false.
  EXPECT_FALSE(fileSystem->SameFile(source / L"Song.mp3", source / L"missing.mp3"));
  EXPECT_FALSE(fileSystem->SameFile(source.path(), output.path()));
}

TEST_F(WindowsRunTest, LengthsAndOffsetsPast4GiB) {
  // 4294967296 + 300 = 4294967596. Cut to 32 bits this would be 300, so a length that loses its
  // upper half shows at once.
  constexpr std::int64_t kLength = (std::int64_t{4} << 30) + 300;
  WriteFile(source / L"big.mp3", {});
  fs::resize_file(source / L"big.mp3", kLength);
  const auto fileSystem = MakeNativeFileSystem();
  std::unique_ptr<OpenFile> file;
  ASSERT_FALSE(fileSystem->OpenForUpdate(source / L"big.mp3", file));
  EXPECT_EQ(file->LengthWhenOpened(), kLength);
  const Bytes bytes = BytesOf("TAG");
  // The offset is 4294967468, which is 172 bytes past 4 GiB and so also needs more than 32 bits.
  ASSERT_FALSE(file->WriteAt(kLength - 128, bytes));
  Bytes back(3);
  ASSERT_FALSE(file->ReadAt(kLength - 128, back));
  EXPECT_EQ(back, bytes);
  // Only the last bytes are real: bytes at 0 and just past 4 GiB are still zero.
  ASSERT_FALSE(file->ReadAt(std::int64_t{4} << 30, back));
  EXPECT_EQ(back, Bytes(3, 0));
  ASSERT_FALSE(file->Truncate(kLength - 1));
  EXPECT_FALSE(file->Close());
  // The size is read through the file system after the close, independently of the object that did
  // the truncating.
  EXPECT_EQ(fs::file_size(source / L"big.mp3"), static_cast<std::uintmax_t>(kLength - 1));
}

}  // namespace
}  // namespace zorvint

// Runs started with the Win32 window's button: the rows it shows, the
// failures it tells, and what it does while the run lasts.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "tag_bytes.h"
#include "temp_folder.h"
#include "window_harness.h"

namespace {

using namespace zorvint::testing;

// A source folder and an output folder, both existing.
struct RunFolders {
  TempFolder root;
  std::filesystem::path source = root / L"source";
  std::filesystem::path output = root / L"output";
  RunFolders() {
    std::filesystem::create_directory(source);
    std::filesystem::create_directory(output);
  }
};

void WriteSong(const std::filesystem::path& file) {
  WriteFile(file, Concat(AudioBytes(1000), TagBlock(kPesnya1251, kVeter1251)));
}

void StartRun(WindowHarness& harness, const RunFolders& folders, bool copyMode) {
  harness.SetText("Text1", folders.source.native());
  harness.SetText("Text2", folders.output.native());
  if (!copyMode) harness.Click("Check1");
  harness.Click("Command1");
}

TEST(Win32Form1Run, Command1FillsTheList) {
  for (const bool copyMode : {true, false}) {
    SCOPED_TRACE(copyMode ? "copy" : "in place");
    RunFolders folders;
    WriteFile(folders.source / L"Ветер - Песня.mp3",
              Concat(AudioBytes(1000), TagBlock(kPesnya1251, kVeter1251, "\xCB\xF3\xF7\xF8\xE5\xE5")));
    WriteFile(folders.source / L"Кино - Группа крови.mp3", AudioBytes(1000));
    WindowHarness harness;
    harness.window().Show();
    // Check2 is left as it is: the tags are recoded all the same.
    StartRun(harness, folders, copyMode);

    // A built tag's fields are filled with spaces on disk; the list cuts them.
    const std::wstring built = L" | Gruppa krovi | Kino | ";
    const std::vector<std::wstring> rows =
        copyMode ? std::vector<std::wstring>{L"Veter - Pesnya.mp3 | Pesnya | Veter | Luchshee",
                                             L"Kino - Gruppa krovi.mp3" + built}
                 : std::vector<std::wstring>{L"Ветер - Песня.mp3 | Pesnya | Veter | Luchshee",
                                             L"Кино - Группа крови.mp3" + built};
    EXPECT_EQ(ListRows(harness.Control("ListView1")), rows);
    EXPECT_TRUE(harness.messages.empty());
    EXPECT_EQ(IsWindowVisible(harness.Control("Frame2")) != FALSE, copyMode);
    EXPECT_TRUE(IsWindowEnabled(harness.window().Handle()));

    // A second run adds its rows after the first one's.
    harness.Click("Command1");
    std::vector<std::wstring> twice = rows;
    twice.insert(twice.end(), rows.begin(), rows.end());
    EXPECT_EQ(ListRows(harness.Control("ListView1")), twice);
  }
}

TEST(Win32Form1Run, RunFailureIsShown) {
  const struct {
    const char* name;
    const wchar_t* source;
    const wchar_t* output;
    std::wstring expected;
  } cases[] = {
      {"no source folder given", L"", L"output", L"«Из папки:»"},
      {"source folder missing", L"source\\Нет такой", L"output",
       L"source\\Нет такой\n\nПричина: нет такого файла или папки."},
      {"no output folder given", L"source", L"", L"Не указана папка, в которую копировать"},
      {"output folder missing", L"source", L"source\\OUTMP3", L"source\\OUTMP3\n"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    RunFolders folders;
    WriteSong(folders.source / "song.mp3");
    const Bytes before = ReadFile(folders.source / "song.mp3");
    const auto inRoot = [&](const wchar_t* path) {
      return *path == L'\0' ? std::wstring() : (folders.root.path() / path).native();
    };
    WindowHarness harness;
    harness.window().Show();
    harness.SetText("Text1", inRoot(row.source));
    harness.SetText("Text2", inRoot(row.output));
    harness.Click("Command1");

    ASSERT_EQ(harness.messages.size(), 1u);
    EXPECT_EQ(harness.messages[0].kind, zorvint::MessageKind::Warning);
    EXPECT_EQ(harness.messages[0].owner, harness.window().Handle());
    EXPECT_NE(harness.messages[0].text.find(row.expected), std::wstring::npos);
    EXPECT_EQ(ListView_GetItemCount(harness.Control("ListView1")), 0);
    EXPECT_EQ(ReadFile(folders.source / "song.mp3"), before);
  }
}

// 120 letters Щ transliterate to 480 characters, more than a name may have.
TEST(Win32Form1Run, FileFailureIsShown) {
  RunFolders folders;
  const std::wstring longName = std::wstring(120, L'Щ') + L".mp3";
  WriteSong(folders.source / longName);
  WriteSong(folders.source / L"Ветер.mp3");
  WindowHarness harness;
  harness.window().Show();
  StartRun(harness, folders, true);

  HWND list = harness.Control("ListView1");
  ASSERT_EQ(ListView_GetItemCount(list), 2);
  const std::vector<std::wstring> rows = ListRows(list);
  EXPECT_EQ(rows[0], L"Veter.mp3 | Pesnya | Veter | ");
  EXPECT_EQ(rows[1], longName + L" | Не удалось скопировать: слишком длинное новое имя |  | ");
  const auto icon = [&](int item) {
    LVITEMW entry{};
    entry.mask = LVIF_IMAGE;
    entry.iItem = item;
    ListView_GetItem(list, &entry);
    return entry.iImage;
  };
  EXPECT_EQ(icon(0), I_IMAGENONE);
  EXPECT_EQ(icon(1), 0);

  // The row the warning speaks of is the one selected.
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);

  ASSERT_EQ(harness.messages.size(), 1u);
  EXPECT_EQ(harness.messages[0].kind, zorvint::MessageKind::Warning);
  EXPECT_EQ(harness.messages[0].text.rfind(L"Не удалось обработать файлов: 1 из 2.", 0), 0u);
}

// A clock that moves on by a step each time it is read, and lets the test
// act at that moment, in the middle of the run.
struct SteppingClock {
  long long now = 0;
  long long step = 0;
  std::function<void()> onTick;
  zorvint::RunFeedback::Clock clock() {
    return [this] {
      if (onTick) onTick();
      return now += step;
    };
  }
};

// The list learns of new rows only at the repaints, never one per row.
TEST(Win32Form1Run, RowsReachTheListAtRepaintsOnly) {
  RunFolders folders;
  for (int k = 0; k < 30; ++k) WriteSong(folders.source / (L"song" + std::to_wstring(k) + L".mp3"));
  SteppingClock time;
  WindowHarness harness(time.clock());
  harness.window().Show();
  std::vector<int> counts;
  time.onTick = [&] { counts.push_back(ListView_GetItemCount(harness.Control("ListView1"))); };
  StartRun(harness, folders, false);
  EXPECT_EQ(counts.front(), 0);
  EXPECT_EQ(counts.back(), 0);
  EXPECT_EQ(ListView_GetItemCount(harness.Control("ListView1")), 30);
  EXPECT_EQ(harness.window().Rows().size(), 30u);
}

TEST(Win32Form1Run, ProgressWindowAfterHalfASecondAndCancel) {
  RunFolders folders;
  for (int k = 0; k < 30; ++k) WriteSong(folders.source / (L"song" + std::to_wstring(k) + L".mp3"));
  SteppingClock time;
  time.step = 100;
  WindowHarness harness(time.clock());
  harness.window().Show();
  std::wstring shown;
  time.onTick = [&] {
    PostMessageW(harness.Control("Check1"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(harness.Control("Check1"), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    const zorvint::ProgressWindow* progress = harness.window().Progress();
    if (progress == nullptr || !shown.empty()) return;
    shown = WindowText(progress->Label());
    EXPECT_EQ(GetWindow(progress->Handle(), GW_OWNER), harness.window().Handle());
    EXPECT_EQ(WindowText(progress->CancelButton()), L"Отмена");
    EXPECT_EQ(WindowText(progress->Handle()), L"Перекодирование");
    PostMessageW(progress->CancelButton(), BM_CLICK, 0, 0);
  };
  StartRun(harness, folders, false);
  // The first read starts the run and the second, at the first file, finds
  // a repaint due; its cost, one more read, spaces the next to ten reads,
  // past the half second: at the tenth file.
  EXPECT_EQ(shown, L"10 из 30");
  // The clicks meant for its controls were dropped.
  EXPECT_EQ(SendMessageW(harness.Control("Check1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(harness.window().Progress(), nullptr);
  const std::size_t rows = harness.window().Rows().size();
  EXPECT_GE(rows, 5u);
  EXPECT_LT(rows, 30u);
  EXPECT_TRUE(IsWindowEnabled(harness.window().Handle()));
}

// Closing the window during a run stops it after the current file; then
// the window goes. The window is not disabled meanwhile: the close box of a
// disabled window does nothing.
TEST(Win32Form1Run, CloseDuringARunStopsItThenCloses) {
  RunFolders folders;
  for (int k = 0; k < 30; ++k) WriteSong(folders.source / (L"song" + std::to_wstring(k) + L".mp3"));
  SteppingClock time;
  time.step = 60;
  WindowHarness harness(time.clock());
  harness.window().Show();
  bool closed = false;
  harness.window().onClosed = [&] { closed = true; };
  int ticks = 0;
  time.onTick = [&] {
    EXPECT_TRUE(IsWindowEnabled(harness.window().Handle()));
    if (++ticks == 3) PostMessageW(harness.window().Handle(), WM_CLOSE, 0, 0);
  };
  HWND window = harness.window().Handle();
  HWND command1 = harness.Control("Command1");
  harness.SetText("Text1", folders.source.native());
  harness.Click("Check1");
  SendMessageW(command1, BM_CLICK, 0, 0);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_LT(harness.window().Rows().size(), 30u);
}

}  // namespace

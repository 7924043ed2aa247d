// The shell's folder dialog through ВыбратьПапку, answered by a thread that
// finds it among the visible dialogs and picks or cancels.

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <commctrl.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "temp_folder.h"
#include "ui/win32/ВыборПапки.h"

namespace {

struct Seen {
  std::atomic<HWND> owner = nullptr;
  std::atomic<bool> ownerEnabled = true;
  // Read once the answering thread has ended: what the tree showed selected
  // when the button was pressed, or that it took no selection.
  std::wstring shown;
  bool tookNoSelection = false;
};

// The text of the tree's selected item; empty when none is selected.
std::wstring SelectedItemText(HWND dialog) {
  const HWND tree = FindWindowExW(dialog, nullptr, WC_TREEVIEWW, nullptr);
  const auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (tree == nullptr || item == nullptr) return {};
  wchar_t text[MAX_PATH] = {};
  TVITEMW shown{};
  shown.mask = TVIF_TEXT;
  shown.hItem = item;
  shown.pszText = text;
  shown.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&shown));
  return text;
}

// Whether the dialog's tree shows path selected. Only a drive's item is
// named otherwise than its folder ("Локальный диск (C:)"); any selection
// counts there.
bool Selected(HWND dialog, const std::filesystem::path& path) {
  const std::wstring shown = SelectedItemText(dialog);
  if (shown.empty()) return false;
  const std::filesystem::path folder = path.has_filename() ? path : path.parent_path();
  return !folder.has_relative_path() || shown == folder.filename().native();
}

// Waits for this process's dialog, selects path in it (unless empty) and
// presses the button. Under load Wine's dialog may take a selection before
// its tree is complete, and then selects nothing: the selection is asked
// for until the tree shows it, and only then is the button pressed. A
// dialog whose tree takes no selection within 20 seconds (seen under heavy
// load, never otherwise) is cancelled and marked so, and the test opens
// the dialog again; what the test checks is always a dialog that showed the
// selection. One that never appears is waited for a minute.
std::thread Answer(std::wstring path, int button, Seen& seen) {
  return std::thread([path, button, &seen] {
    const ULONGLONG start = GetTickCount64();
    ULONGLONG selecting = 0;
    while (GetTickCount64() - start < 60'000) {
      HWND found = nullptr;
      EnumWindows(
          [](HWND window, LPARAM result) {
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (std::wstring(className) != L"#32770" || !IsWindowVisible(window) ||
                process != GetCurrentProcessId())
              return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      if (found == nullptr) {
        Sleep(10);
        continue;
      }
      seen.owner = GetWindow(found, GW_OWNER);
      seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
      if (!path.empty()) {
        if (selecting == 0) selecting = GetTickCount64();
        SendMessageW(found, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        if (!Selected(found, std::filesystem::path(path))) {
          if (GetTickCount64() - selecting < 20'000) {
            Sleep(10);
            continue;
          }
          seen.tookNoSelection = true;
          PostMessageW(found, WM_COMMAND, IDCANCEL, 0);
          return;
        }
      }
      seen.shown = SelectedItemText(found);
      PostMessageW(found, WM_COMMAND, button, 0);
      return;
    }
  });
}

class FolderChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    CoUninitialize();
  }

  std::wstring Choose(const std::wstring& path, int button) {
    std::wstring chosen;
    for (int dialog = 0; dialog < 5; ++dialog) {
      seen.shown.clear();
      seen.tookNoSelection = false;
      std::thread answer = Answer(path, button, seen);
      chosen = zorvint::ВыбратьПапку(owner);
      answer.join();
      if (!seen.tookNoSelection) return chosen;
    }
    ADD_FAILURE() << "five dialogs took no selection of " << ::testing::PrintToString(path);
    return chosen;
  }

  HWND owner = nullptr;
  Seen seen;
};

TEST_F(FolderChooserTest, GivesTheChosenFolderWithoutATrailingSeparator) {
  zorvint::testing::TempFolder folder;
  const std::filesystem::path music = folder / L"Музыка";
  std::filesystem::create_directory(music);
  EXPECT_EQ(Choose(music.native() + L"\\", IDOK), music.native())
      << "the tree showed " << ::testing::PrintToString(seen.shown);
  EXPECT_EQ(seen.owner.load(), owner);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_EQ(Choose(L"C:\\", IDOK), L"C:\\");
}

TEST_F(FolderChooserTest, CancelGivesAnEmptyText) { EXPECT_EQ(Choose(L"C:\\", IDCANCEL), L""); }

}  // namespace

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
// for until the tree shows it, and only then is the button pressed. After a
// minute the button is pressed whatever the tree shows, so that a dialog
// that never selects fails the test rather than hangs it.
std::thread Answer(std::wstring path, int button, Seen& seen) {
  return std::thread([path, button, &seen] {
    HWND dialog = nullptr;
    for (int attempt = 0; attempt < 6000; ++attempt) {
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
      if (found != nullptr) {
        dialog = found;
        seen.owner = GetWindow(found, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
        if (!path.empty()) {
          SendMessageW(found, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
          if (!Selected(found, std::filesystem::path(path))) {
            Sleep(10);
            continue;
          }
        }
        PostMessageW(found, WM_COMMAND, button, 0);
        return;
      }
      Sleep(10);
    }
    if (dialog != nullptr) PostMessageW(dialog, WM_COMMAND, button, 0);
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
    std::thread answer = Answer(path, button, seen);
    std::wstring chosen = zorvint::ВыбратьПапку(owner);
    answer.join();
    return chosen;
  }

  HWND owner = nullptr;
  Seen seen;
};

TEST_F(FolderChooserTest, GivesTheChosenFolderWithoutATrailingSeparator) {
  zorvint::testing::TempFolder folder;
  const std::filesystem::path music = folder / L"Музыка";
  std::filesystem::create_directory(music);
  EXPECT_EQ(Choose(music.native() + L"\\", IDOK), music.native());
  EXPECT_EQ(seen.owner.load(), owner);
  EXPECT_FALSE(seen.ownerEnabled);
  EXPECT_EQ(Choose(L"C:\\", IDOK), L"C:\\");
}

TEST_F(FolderChooserTest, CancelGivesAnEmptyText) { EXPECT_EQ(Choose(L"C:\\", IDCANCEL), L""); }

}  // namespace

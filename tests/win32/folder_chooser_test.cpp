// The shell's folder dialog through ВыбратьПапку, answered by a thread that
// finds it among the visible dialogs and picks or cancels.

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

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

// Waits for the dialog, selects path in it (unless empty) and presses the
// button; gives up after ten seconds.
std::thread Answer(std::wstring path, int button, Seen& seen) {
  return std::thread([path, button, &seen] {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      HWND found = nullptr;
      EnumWindows(
          [](HWND window, LPARAM result) {
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring(className) != L"#32770" || !IsWindowVisible(window)) return TRUE;
            *reinterpret_cast<HWND*>(result) = window;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&found));
      if (found != nullptr) {
        seen.owner = GetWindow(found, GW_OWNER);
        seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
        if (!path.empty()) SendMessageW(found, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(path.c_str()));
        PostMessageW(found, WM_COMMAND, button, 0);
        return;
      }
      Sleep(10);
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

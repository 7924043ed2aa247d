// The Win32 window at 150 %: a Wine prefix whose screen has 144 dots per
// inch (its LogPixels setting), in a process of its own, since a process
// takes the resolution once, at its start.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <optional>
#include <vector>
#include <string>

#include "ui/form/controls.h"
#include "ui/form/window_rules.h"
#include "designed_places.h"
#include "window_harness.h"

namespace {

constexpr const wchar_t* kChildVariable = L"ZORVINT_DPI_TEST_CHILD";

// LogPixels where Wine reads it, set for as long as the object lives.
class ScreenResolution {
 public:
  explicit ScreenResolution(DWORD dpi) {
    for (const auto& [root, path] : kPlaces) {
      HKEY key = nullptr;
      RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
      DWORD old = 0, size = sizeof old;
      saved_.push_back(RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old), &size) ==
                               ERROR_SUCCESS
                           ? std::optional<DWORD>(old)
                           : std::nullopt);
      RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
      RegCloseKey(key);
    }
  }
  ~ScreenResolution() {
    for (std::size_t k = 0; k < std::size(kPlaces); ++k) {
      HKEY key = nullptr;
      RegOpenKeyExW(kPlaces[k].first, kPlaces[k].second, 0, KEY_WRITE, &key);
      if (saved_[k])
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*saved_[k]), sizeof(DWORD));
      else
        RegDeleteValueW(key, L"LogPixels");
      RegCloseKey(key);
    }
  }

 private:
  const std::pair<HKEY, const wchar_t*> kPlaces[2] = {
      {HKEY_CURRENT_USER, L"Control Panel\\Desktop"}, {HKEY_CURRENT_CONFIG, L"Software\\Fonts"}};
  std::vector<std::optional<DWORD>> saved_;
};

DWORD RunChild(const std::wstring& filter) {
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=" + filter;
  SetEnvironmentVariableW(kChildVariable, L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  if (!started) return 255;
  WaitForSingleObject(process.hProcess, 120000);
  DWORD status = 255;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return status;
}

bool IsChild() { return GetEnvironmentVariableW(kChildVariable, nullptr, 0) > 0; }

TEST(Win32Dpi, At144DotsPerInchTheDesignedPlacesCountOneAndAHalf) {
  if (IsChild()) GTEST_SKIP() << "the child runs Win32DpiChild only";
  ScreenResolution resolution(144);
  EXPECT_EQ(RunChild(L"Win32DpiChild.*"), 0u);
}

// Run by the test above in a process of its own.
TEST(Win32DpiChild, Places) {
  if (!IsChild()) GTEST_SKIP() << "run by Win32Dpi in a process of its own";
  WindowHarness harness;
  harness.window().Show();
  PumpMessages();
  ASSERT_EQ(harness.window().Dpi(), 144);
  HWND window = harness.window().Handle();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, zorvint::Scaled(523, 144));
  EXPECT_EQ(client.bottom, zorvint::Scaled(337, 144));
  for (const auto& row : zorvint::testing::kDesignedPlaces) {
    if (std::string_view(row.name) == "ListView1") continue;
    SCOPED_TRACE(row.name);
    const zorvint::Rect place = zorvint::Scaled(zorvint::Rect{row.left, row.top, row.width, row.height}, 144);
    EXPECT_EQ(PlaceInParent(harness.Control(row.name)), (ScreenRect{place.left, place.top, place.width, place.height}));
  }
  // The list follows the outer size with its margins scaled, and ends
  // inside the client area.
  const ScreenRect outer = OuterRect(window);
  const zorvint::ListLayout layout = zorvint::ListLayoutFor({outer.width, outer.height}, 144);
  const ScreenRect list = PlaceInParent(harness.Control("ListView1"));
  EXPECT_EQ(list, (ScreenRect{zorvint::Scaled(3, 144), zorvint::Scaled(150, 144), layout.list.width,
                              layout.list.height}));
  EXPECT_LE(list.top + list.height, client.bottom);
  EXPECT_EQ(ColumnWidth(harness.Control("ListView1"), 0), layout.columnWidth);
  // The font is 8 points at 144 dpi, 16 pixels, and the labels grow with it.
  LOGFONTW font{};
  GetObjectW(harness.window().Font(), sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -16);
  EXPECT_GE(PlaceInParent(harness.Control("Label1")).height, 16);
}

}  // namespace

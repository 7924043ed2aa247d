// await_window.exe: waits up to 30 seconds for the program's window to be
// shown, checks its caption, closes it and waits for its process to end.
// Exits 0 when all of that happened. For the installer's test.

#include <windows.h>

#include <cstdio>
#include <string>

#include "ui/win32/form1.h"

int wmain() {
  HWND window = nullptr;
  for (int attempt = 0; attempt < 300 && window == nullptr; ++attempt) {
    window = FindWindowW(zorvint::Form1::kClassName, nullptr);
    if (window == nullptr || !IsWindowVisible(window)) {
      window = nullptr;
      Sleep(100);
    }
  }
  if (window == nullptr) {
    std::fputs("no window of the program was shown\n", stderr);
    return 1;
  }
  wchar_t caption[64] = {};
  GetWindowTextW(window, caption, 64);
  if (std::wstring(caption) != L"Зорвинт V1.1 beta") {
    std::fputs("the window has another caption\n", stderr);
    return 1;
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  PostMessageW(window, WM_CLOSE, 0, 0);
  const bool ended = process != nullptr && WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  if (process != nullptr) CloseHandle(process);
  if (!ended) {
    std::fputs("the program did not end when its window was closed\n", stderr);
    return 1;
  }
  return 0;
}

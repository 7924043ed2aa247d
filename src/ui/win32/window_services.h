#pragma once

// What the window asks of the world outside it. The program hands in the
// shell's dialogs and browser; tests hand in recorders and answers.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/form/messages.h"

namespace zorvint {

struct WindowServices {
  // A folder's path, or an empty text when the user chose none.
  std::function<std::wstring(HWND owner)> chooseFolder;
  // Hands a web address to the user's browser; a failure is not told.
  std::function<void(HWND owner, const std::wstring& address)> openAddress;
  // Shows a message and returns when the user has read it.
  std::function<void(HWND owner, MessageKind kind, const std::wstring& text)> showMessage;
};

// ВыбратьПапку, the shell's "open" verb and MessageBoxW.
WindowServices ShellServices();

}  // namespace zorvint

#pragma once

#include <windows.h>

#include <string>

namespace zorvint {

// Lets the user pick a folder in the shell's folder dialog, owned by owner
// (which takes no input meanwhile). Returns the folder's path, or an empty
// text when the user cancels or picks an item that is no folder of the file
// system. The wide forms of the shell calls, so that any name comes through.
std::wstring ВыбратьПапку(HWND owner);

}  // namespace zorvint

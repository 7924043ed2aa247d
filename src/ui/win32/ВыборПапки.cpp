/*
 * Runs the shell's folder dialog and turns the item list it returns into a path.
 */
#include "ui/win32/ВыборПапки.h"

#include <shlobj.h>

namespace zorvint {

std::wstring ВыбратьПапку(HWND owner) {
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = L"Выберите папку...";
  // Without BIF_RETURNONLYFSDIRS virtual items can be picked too, so the path lookup below may
  // fail.
  info.ulFlags = 0;
  info.lpfn = nullptr;
  info.lParam = 0;
  info.iImage = 0;
  PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&info);
  if (items == nullptr) return {};
  wchar_t path[MAX_PATH] = {};
  const BOOL isFolder = SHGetPathFromIDListW(items, path);
  // The caller owns the list; freeing it before the result is tested covers both outcomes.
  CoTaskMemFree(items);
  return isFolder ? std::wstring(path) : std::wstring();
}

}  // namespace zorvint

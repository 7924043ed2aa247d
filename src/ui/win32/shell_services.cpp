#include "ui/win32/window_services.h"

#include <shellapi.h>

#include <iterator>

#include "ui/win32/ВыборПапки.h"

namespace zorvint {
namespace {

// No error box: a site that does not open is nothing the user must click away.
void OpenAddress(HWND owner, const std::wstring& address) {
  SHELLEXECUTEINFOW execute{};
  execute.cbSize = sizeof execute;
  execute.fMask = SEE_MASK_FLAG_NO_UI;
  execute.hwnd = owner;
  execute.lpVerb = L"open";
  execute.lpFile = address.c_str();
  execute.nShow = SW_SHOWNORMAL;
  ShellExecuteExW(&execute);
}

// Titled like its owner, as the Qt window's boxes are.
void ShowMessageBox(HWND owner, MessageKind kind, const std::wstring& text) {
  wchar_t title[256] = {};
  if (owner != nullptr) GetWindowTextW(owner, title, static_cast<int>(std::size(title)));
  const UINT icon = kind == MessageKind::Warning ? MB_ICONWARNING : MB_ICONINFORMATION;
  MessageBoxW(owner, text.c_str(), title, MB_OK | icon);
}

}  // namespace

WindowServices ShellServices() {
  return {.chooseFolder = ВыбратьПапку, .openAddress = OpenAddress, .showMessage = ShowMessageBox};
}

}  // namespace zorvint

#include "ui/win32/container_frame.h"

#include <commctrl.h>

namespace zorvint {
namespace {

LRESULT CALLBACK ContainerProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetParent(frame), message, wParam, lParam);
    case WM_ERASEBKGND: {
      RECT area;
      GetClientRect(frame, &area);
      FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    // A group box lets clicks through to what lies under it.
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_NCDESTROY:
      RemoveWindowSubclass(frame, ContainerProc, 0);
      break;
  }
  return DefSubclassProc(frame, message, wParam, lParam);
}

}  // namespace

void MakeContainer(HWND groupBox) { SetWindowSubclass(groupBox, ContainerProc, 0, 0); }

}  // namespace zorvint

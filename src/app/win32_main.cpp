#include <windows.h>
#include <objbase.h>

#include "ui/win32/form1.h"
#include "ui/win32/window_services.h"

// No console: the program is its window. Tab and the arrow keys move between
// the controls as in a dialog.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  // The folder dialog is a shell dialog, which wants COM on its thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  int status = 0;
  {
    zorvint::Form1 window(zorvint::ShellServices());
    window.onClosed = [] { PostQuitMessage(0); };
    window.Show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (window.Handle() != nullptr && IsDialogMessageW(window.Handle(), &message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    status = static_cast<int>(message.wParam);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return status;
}

/*
 * Builds a small popup centred over its owner, with a label, a progress bar and a cancel button.
 * The constructor creates it hidden; Show or ShowFlushing fills it in and makes it visible.
 * Procedure finds the object through the window's user data and turns the button, Esc and the
 * close box into a call of onCancel_.
 */
#include "ui/win32/progress_window.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "ui/form/messages.h"
#include "ui/form/window_rules.h"
#include "ui/win32/designed_font.h"
#include "ui/win32/wide_text.h"

namespace zorvint {
namespace {

constexpr wchar_t kClassName[] = L"ZorvintProgress";
constexpr int kCancelId = 100;
// Client area; wide enough for its title in a frame.
constexpr SIZE kClient{300, 90};
constexpr RECT kLabel{12, 12, 288, 28};
constexpr RECT kBar{12, 32, 288, 48};
constexpr RECT kCancel{208, 56, 288, 80};

// A class name can be registered once per module, so a later progress window reuses the class of
// the first.
void RegisterOnce(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassExW(&windowClass);
}

// The designed edges become a position and a size before scaling: kCancel, 208 to 288 by 56 to 80,
// is 80 wide and 24 high. The parent must exist already, since its DPI sets the scale.
HWND Child(const wchar_t* className, const std::wstring& text, DWORD style, const RECT& designed, HWND parent,
           int id, HFONT font) {
  const int dpi = WindowDpi(parent);
  const Rect place = Scaled(Rect{designed.left, designed.top, designed.right - designed.left,
                                 designed.bottom - designed.top}, dpi);
  HWND child = CreateWindowExW(0, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                               place.width, place.height, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The bar counts in int, so a larger count is capped at INT_MAX instead of turning negative.
int ClampToInt(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

}  // namespace

ProgressWindow::ProgressWindow(HWND owner, HFONT font, std::function<void()> onCancel)
    : onCancel_(std::move(onCancel)) {
  RegisterOnce(Procedure);
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const int dpi = WindowDpi(owner);
  RECT outer{0, 0, Scaled(kClient.cx, dpi), Scaled(kClient.cy, dpi)};
  // Grows the client area by the frame, which moves left and top below zero; width and height are
  // therefore differences.
  AdjustWindowRectExForDpi(&outer, style, FALSE, WS_EX_DLGMODALFRAME, static_cast<UINT>(dpi));
  RECT ownerPlace{};
  GetWindowRect(owner, &ownerPlace);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // An owner from 100 to 900 and a width of 300 give (100 + 900 - 300) / 2 = 350.
  const int left = (ownerPlace.left + ownerPlace.right - width) / 2;
  const int top = (ownerPlace.top + ownerPlace.bottom - height) / 2;
  window_ = CreateWindowExW(WS_EX_DLGMODALFRAME, kClassName, Wide(ProgressTitle()).c_str(), style, left, top, width,
                            height, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  // Messages sent during creation come before this, find no object and go to DefWindowProcW.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  label_ = Child(L"STATIC", L"", SS_LEFT, kLabel, window_, 0, font);
  bar_ = Child(PROGRESS_CLASSW, L"", 0, kBar, window_, 0, font);
  cancel_ = Child(L"BUTTON", Wide(CancelText()), BS_PUSHBUTTON | WS_TABSTOP, kCancel, window_, kCancelId, font);
}

ProgressWindow::~ProgressWindow() {
  if (window_ != nullptr) {
    // Detached first, so that messages sent during destruction no longer reach onCancel_.
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

void ProgressWindow::Show(std::size_t done, std::size_t inAll) {
  SetWindowTextW(label_, Wide(ProgressText(done, inAll)).c_str());
  SendMessageW(bar_, PBM_SETRANGE32, 0, ClampToInt(inAll));
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(ClampToInt(done)), 0);
  // The focus moves only when the window appears; later calls leave it where the user put it.
  if (!IsWindowVisible(window_)) {
    ShowWindow(window_, SW_SHOW);
    SetFocus(cancel_);
  }
  UpdateWindow(window_);
}

// Show does not undo the marquee style or the hidden button, so this belongs after the last Show.
void ProgressWindow::ShowFlushing() {
  SetWindowTextW(label_, Wide(FlushingText()).c_str());
  // A bar that moves without telling how far.
  SetWindowLongPtrW(bar_, GWL_STYLE, GetWindowLongPtrW(bar_, GWL_STYLE) | PBS_MARQUEE);
  SendMessageW(bar_, PBM_SETMARQUEE, TRUE, 0);
  ShowWindow(cancel_, SW_HIDE);
  if (!IsWindowVisible(window_)) ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self != nullptr) {
    switch (message) {
      case WM_COMMAND:
        // The button sends kCancelId; Esc arrives as IDCANCEL from IsDialogMessageW.
        if (LOWORD(wParam) == kCancelId || LOWORD(wParam) == IDCANCEL) {
          self->onCancel_();
          return 0;
        }
        break;
      case WM_CLOSE:
        // Returning 0 keeps DefWindowProcW from destroying the window, which lasts until the
        // destructor.
        self->onCancel_();
        return 0;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zorvint

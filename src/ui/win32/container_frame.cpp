/*
 * Subclasses a group box so that it paints itself and passes its children's messages on to its own
 * parent. ContainerProc answers the messages that matter here and leaves the rest to the group
 * box's own procedure; painting and printing share Paint.
 */
#include "ui/win32/container_frame.h"

#include <commctrl.h>

#include <string>

#include "ui/form/window_rules.h"
#include "ui/win32/designed_font.h"

namespace zorvint {
namespace {

void Paint(HWND frame, HDC dc) {
  RECT area{};
  GetClientRect(frame, &area);
  const HBRUSH background = GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &area, background);

  // The reported length leaves out the terminating null, hence the extra place; the resize then
  // drops it.
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(frame)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(GetWindowTextW(frame, title.data(), static_cast<int>(title.size()))));
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(frame, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &text);

  RECT edge = area;
  // The frame's top line runs through the middle of the title: at half of 13 pixels, that is 6.
  edge.top = text.cy / 2;
  DrawEdge(dc, &edge, EDGE_ETCHED, BF_RECT);
  if (!title.empty()) {
    const int dpi = WindowDpi(frame);
    const int left = Scaled(kTitleLeft, dpi), gap = Scaled(2, dpi);
    // Clears the frame line behind the title. With scaled values of 8, 2 and 2 and a title 40
    // pixels wide, the strip runs from 6 to 52.
    RECT behind{left - gap, 0, left + text.cx + Scaled(kGlyphOverhang, dpi) + gap, text.cy};
    FillRect(dc, &behind, background);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, left, 0, title.c_str(), static_cast<int>(title.size()));
  }
  SelectObject(dc, previous);
}

LRESULT CALLBACK ContainerProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // The parent's result is returned because a colour request is answered with a brush.
      return SendMessageW(GetParent(frame), message, wParam, lParam);
    case WM_ERASEBKGND:
      // Says the background is erased; Paint fills the whole area itself.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(frame, &paint);
      Paint(frame, dc);
      EndPaint(frame, &paint);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(frame, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_SETTEXT: {
      const LRESULT result = DefSubclassProc(frame, message, wParam, lParam);
      // Only after the new title is stored, so that the repaint reads it.
      InvalidateRect(frame, nullptr, TRUE);
      return result;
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

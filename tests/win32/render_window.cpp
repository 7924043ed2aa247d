// render_window.exe FOLDER: pictures of the Win32 window as the screen shows
// it, frame included, as BMP files in FOLDER: form1.bmp as it opens,
// form1-rows.bmp with a few rows, one of them failed; form1-long-run.bmp
// after a run of more rows than the list shows, with a failed row early
// on; form1-end-pressed.bmp, then, with the last row selected (End), and
// after that form1-resized.bmp, 100 pixels wider and taller, and
// form1-maximised.bmp; form1-tooltip.bmp with the pointer on the failed
// row; and progress.bmp, the window a long run shows. Meant for a real
// display under a window manager (scripts/render-windows-window.sh); not a
// test.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/win32/designed_font.h"
#include "ui/win32/form1.h"

namespace {

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    Sleep(10);
  }
}

// The screen under a rectangle, as much of it as is on the screen, as a
// 24-bit BMP.
bool SaveRect(RECT place, const std::filesystem::path& file) {
  const RECT screenArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  IntersectRect(&place, &place, &screenArea);
  const int width = place.right - place.left, height = place.bottom - place.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, place.left, place.top, SRCCOPY);
  SelectObject(memory, previous);

  BITMAPINFOHEADER header{sizeof header, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  const int stride = (width * 3 + 3) / 4 * 4;
  std::vector<char> pixels(static_cast<std::size_t>(stride) * height);
  GetDIBits(memory, bitmap, 0, height, pixels.data(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER fileHeader{};
  fileHeader.bfType = 0x4D42;
  fileHeader.bfOffBits = sizeof fileHeader + sizeof header;
  fileHeader.bfSize = fileHeader.bfOffBits + static_cast<DWORD>(pixels.size());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&fileHeader), sizeof fileHeader);
  out.write(reinterpret_cast<const char*>(&header), sizeof header);
  out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  std::printf("%s: %dx%d\n", file.filename().string().c_str(), width, height);
  return out.good();
}

// The screen under the window's outer rectangle.
bool Save(HWND window, const std::filesystem::path& file) {
  RECT place{};
  GetWindowRect(window, &place);
  return SaveRect(place, file);
}

zorvint::Text U32(const char32_t* text) { return text; }

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : L".";
  zorvint::Form1 window({
      .chooseFolder = [](HWND) { return std::wstring(); },
      .openAddress = [](HWND, const std::wstring&) {},
      .showMessage = [](HWND, zorvint::MessageKind, const std::wstring&) {},
  });
  window.Show();
  const std::wstring face = zorvint::FaceOf(window.Font());
  std::printf("font: %ls\n", face.c_str());
  PumpFor(1500);
  bool saved = Save(window.Handle(), folder / L"form1.bmp");

  zorvint::RunSink& sink = window;
  sink.AddRow({U32(U"Veter - Pesnya.mp3"), U32(U"Pesnya"), U32(U"Veter"), U32(U"Luchshee")});
  sink.AddRow({U32(U"Kino - Gruppa krovi.mp3"), U32(U"Gruppa krovi"), U32(U"Kino"), U32(U"Gruppa krovi (1988)")});
  sink.FileFailed({zorvint::FileFailureKind::OpenFailed, U32(U"Аквариум - Город.mp3"),
                   std::make_error_code(std::errc::permission_denied)});
  sink.AddRow({U32(U"DDT - Osen'.mp3"), U32(U"Osen'"), U32(U"DDT"), U32(U"")});
  // Outside a run nothing tells the list of new rows; a run would at its
  // next repaint.
  SendMessageW(window.Control(zorvint::ControlId::ListView1), LVM_SETITEMCOUNT, window.Rows().size(), 0);
  PumpFor(500);
  saved = Save(window.Handle(), folder / L"form1-rows.bmp") && saved;

  // A run of 60 rows, its sixth failed: the list follows the rows, and at
  // the end the failed row is scrolled back into view and selected.
  window.RunWith([&] {
    for (int k = 0; k < 60; ++k) {
      const std::string digits = std::to_string(k);
      const std::u32string number(digits.begin(), digits.end());
      if (k == 5)
        sink.FileFailed({zorvint::FileFailureKind::CopyFailed, U"Аквариум - Песня " + number + U".mp3",
                         std::make_error_code(std::errc::no_space_on_device)});
      else
        sink.AddRow({U"Pesnya " + number + U".mp3", U"Pesnya " + number, U"Veter", U"Luchshee"});
      sink.Progress(static_cast<std::size_t>(k + 1), 60);
      if (k % 10 == 0) PumpFor(60);
    }
  });
  PumpFor(500);
  saved = Save(window.Handle(), folder / L"form1-long-run.bmp") && saved;

  HWND list = window.Control(zorvint::ControlId::ListView1);
  // The pointer resting on the failed row's Artist cell: the row the run's
  // end selected.
  RECT cell{};
  ListView_GetSubItemRect(list, ListView_GetNextItem(list, -1, LVNI_SELECTED), 2, LVIR_BOUNDS, &cell);
  POINT point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  ClientToScreen(list, &point);
  SetCursorPos(point.x, point.y);
  // A pointer set by the program moves no mouse: the list is told.
  ScreenToClient(list, &point);
  PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
  PumpFor(1500);
  HWND tip = window.List().ToolTip();
  std::printf("tooltip %s\n", IsWindowVisible(tip) ? "shown" : "not shown");
  RECT tipPlace{};
  GetWindowRect(tip, &tipPlace);
  RECT both{};
  GetWindowRect(window.Handle(), &both);
  UnionRect(&both, &both, &tipPlace);
  saved = SaveRect(both, folder / L"form1-tooltip.bmp") && saved;

  // Where a user meets the list's repaint: End pressed, then a resize.
  SetFocus(list);
  SendMessageW(list, WM_KEYDOWN, VK_END, 0);
  SendMessageW(list, WM_KEYUP, VK_END, 0);
  PumpFor(300);
  saved = Save(window.Handle(), folder / L"form1-end-pressed.bmp") && saved;
  RECT outer{};
  GetWindowRect(window.Handle(), &outer);
  SetWindowPos(window.Handle(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top + 100,
               SWP_NOMOVE | SWP_NOZORDER);
  PumpFor(500);
  saved = Save(window.Handle(), folder / L"form1-resized.bmp") && saved;
  ShowWindow(window.Handle(), SW_MAXIMIZE);
  PumpFor(1000);
  saved = Save(window.Handle(), folder / L"form1-maximised.bmp") && saved;
  ShowWindow(window.Handle(), SW_RESTORE);
  PumpFor(500);

  zorvint::ProgressWindow progress(window.Handle(), window.Font(), [] {});
  progress.Show(1234, 5000);
  PumpFor(1000);
  saved = Save(progress.Handle(), folder / L"progress.bmp") && saved;
  return saved ? 0 : 1;
}

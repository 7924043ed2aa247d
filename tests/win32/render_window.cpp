// render_window.exe FOLDER: pictures of the Win32 window as the screen shows
// it, frame included, as BMP files in FOLDER: form1.bmp as it opens,
// form1-rows.bmp with a few rows, one of them failed, and progress.bmp, the
// window a long run shows. Meant for a real display under a window manager
// (scripts/render-windows-window.sh); not a test.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The screen under the window's outer rectangle, as a 24-bit BMP.
bool Save(HWND window, const std::filesystem::path& file) {
  RECT place{};
  GetWindowRect(window, &place);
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

  zorvint::ProgressWindow progress(window.Handle(), window.Font(), [] {});
  progress.Show(1234, 5000);
  PumpFor(1000);
  saved = Save(progress.Handle(), folder / L"progress.bmp") && saved;
  return saved ? 0 : 1;
}

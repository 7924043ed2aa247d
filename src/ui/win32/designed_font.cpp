/*
 * Chooses and creates the font for the window's controls, trying the designed faces in order, and
 * answers questions about resolution and the face in use.
 */
#include "ui/win32/designed_font.h"

#include <cwchar>

namespace zorvint {
namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Zero ends the enumeration: one match is enough.
  return 0;
}

bool HasCyrillic(HDC screen, const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = RUSSIAN_CHARSET;
  // The structure starts zeroed, so a name cut to this length still ends in a null.
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

HFONT CreateDesignedFont(int dpi) {
  HDC screen = GetDC(nullptr);
  // A negative height asks for the height of the characters without internal leading: 8 points
  // give -11 at 96 dpi and -16 at 144.
  const int height = -MulDiv(kDesignedPointSize, dpi, 72);
  const wchar_t* chosen = nullptr;
  for (const wchar_t* face : kDesignedFaces) {
    if (HasCyrillic(screen, face)) {
      chosen = face;
      break;
    }
  }
  ReleaseDC(nullptr, screen);
  // With no match the first face is still requested, and GDI picks the nearest it has.
  if (chosen == nullptr) chosen = kDesignedFaces[0];
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, chosen);
}

int WindowDpi(HWND window) {
  const UINT dpi = GetDpiForWindow(window);
  return dpi == 0 ? 96 : static_cast<int>(dpi);
}

std::wstring FaceOf(HFONT font) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, previous);
  ReleaseDC(nullptr, screen);
  return face;
}

}  // namespace zorvint

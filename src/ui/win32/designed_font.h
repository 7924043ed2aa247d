#pragma once

#include <windows.h>

#include <string>

namespace zorvint {

// The designed places were made for the 8-point system font of their day,
// "MS Sans Serif". Where it has no Cyrillic letters a face of the same
// widths stands in; Tahoma does not: it clips Option1's caption.
inline constexpr const wchar_t* kDesignedFaces[] = {L"MS Sans Serif", L"Microsoft Sans Serif", L"Liberation Sans",
                                                    L"Arial"};
inline constexpr int kDesignedPointSize = 8;
// Glyphs overhang the width GDI measures by up to this many pixels (so
// measured under Wine): text drawn into the bare width loses its last letter.
inline constexpr int kGlyphOverhang = 2;

// The first of kDesignedFaces with Cyrillic letters, at kDesignedPointSize
// for a window of dpi dots per inch; the caller deletes it.
HFONT CreateDesignedFont(int dpi);
// The resolution a window is shown at: the screen's for a program that says
// it is aware of it, 96 otherwise.
int WindowDpi(HWND window);
// The face a font was actually made with.
std::wstring FaceOf(HFONT font);

}  // namespace zorvint

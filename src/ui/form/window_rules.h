#pragma once

// What the window decides, apart from any toolkit.

#include <filesystem>

#include "run/recode_options.h"
#include "ui/form/controls.h"

namespace zorvint {

struct ListLayout {
  Size list;
  int columnWidth;
  friend bool operator==(const ListLayout&, const ListLayout&) = default;
};

// The designed places are pixels at 96 dots per inch. A window shown at
// another resolution scales them by its own (144 dpi: by 1.5), each edge
// rounded, so that controls that meet at 96 dpi meet at any other.
inline constexpr int kDesignedDpi = 96;
int Scaled(int designedPixels, int dpi);
Rect Scaled(const Rect& designed, int dpi);

// The list follows the window's outer size, frame included: outer width − 15
// and outer height − 190, each column a quarter of the list less 2, nothing
// below 0. The rule was made in twips at 15 to a pixel, in single precision.
// Its margins are designed pixels too, scaled as the places are: the list
// starts lower at a higher resolution, and unscaled margins would run it
// past the window's bottom edge.
ListLayout ListLayoutFor(Size outer, int dpi = kDesignedDpi);
// At load, before the first resize: a quarter of the designed list.
int LoadColumnWidth(int listWidth);

struct FolderFields {
  std::filesystem::path source;
  std::filesystem::path output;
};
// Text1 is the program's folder as the platform writes it, and Text2 that
// text followed by the separator and "OUTMP3", unchanged, so a folder that
// ends in a separator gives a doubled one.
FolderFields LoadDefaults(const std::filesystem::path& programFolder);

RecodeOptions OptionsFromFields(const std::filesystem::path& text1, const std::filesystem::path& text2,
                                CheckState check1, CheckState check3);

// Frame2 after a click on Check1 (in its new state).
bool CopyGroupVisible(CheckState check1);
// Whether a click on the member index of the Option1 array shows Frame2:
// the one member, "Копировать перекодированные MP3 в другую папку", does,
// whatever its state before.
bool Option1ShowsCopyGroup(int index);
// A click on a grayed box checks it; after that the box only toggles. The
// grayed state is the program's to set, never the user's.
CheckState StateAfterClick(CheckState state);

}  // namespace zorvint

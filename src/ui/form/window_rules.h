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

// The list follows the window's outer size, frame included: outer width − 15
// and outer height − 190, each column a quarter of the list less 2, nothing
// below 0. The rule was made in twips at 15 to a pixel, in single precision.
ListLayout ListLayoutFor(Size outer);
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

// Frame2 after a click on Check1 (in its new state); Option1 always shows it.
bool CopyGroupVisible(CheckState check1);
// A click on a grayed box checks it; after that the box only toggles. The
// grayed state is the program's to set, never the user's.
CheckState StateAfterClick(CheckState state);

}  // namespace zorvint

#pragma once

#include <windows.h>

namespace zorvint {

// Where a container draws its title: this far from its left edge, at its top.
inline constexpr int kTitleLeft = 8;

// Makes a group box a container for the controls placed in it. A group box
// passes nothing its children send on to its own parent and paints no
// background behind them, and Wine clips its title to the measured width, so
// the last glyph loses what overhangs (so measured under Wine). Once
// subclassed it forwards their commands, notifications and colour requests
// to its parent and draws itself: the background in the dialog colour, an
// etched frame, and the title whole.
void MakeContainer(HWND groupBox);

}  // namespace zorvint

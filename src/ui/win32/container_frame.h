#pragma once

#include <windows.h>

namespace zorvint {

// Makes a group box a container for the controls placed in it. A group box
// passes nothing its children send on to its own parent and paints no
// background behind them (so measured under Wine); once subclassed it
// forwards their commands, notifications and colour requests to its parent
// and fills its background with the dialog colour.
void MakeContainer(HWND groupBox);

}  // namespace zorvint

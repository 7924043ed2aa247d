#pragma once

#include <QIcon>

namespace zorvint {

// The program's icon in every size it is drawn in.
QIcon ProgramIcon();

}  // namespace zorvint

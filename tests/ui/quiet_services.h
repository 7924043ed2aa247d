#pragma once

// Window services that do nothing: the chooser answers no folder, no site
// opens, messages go unseen. For programs that drive the window themselves.

#include "ui/qt/window_services.h"

inline zorvint::WindowServices QuietServices() {
  return {
      .chooseFolder = [](QWidget*) { return QString(); },
      .openAddress = [](const QUrl&) {},
      .showMessage = [](QWidget*, zorvint::MessageKind, const QString&) {},
  };
}

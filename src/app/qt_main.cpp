/*
 * Checks for a display, sets up the QApplication and runs one Form1 window until its event loop
 * ends, whose result is the exit status. The window gets folder choice, address opening and
 * message boxes as callbacks, wired together here.
 */
#include <QApplication>
#include <QDesktopServices>
#include <cstdio>
#include <cstdlib>

#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"
#include "ui/qt/program_icon.h"
#include "ui/qt/qt_texts.h"
#include "ui/qt/ВыборПапки.h"

namespace {

// Where windows are X11 or Wayland ones, Qt aborts when it finds no display
// to connect to; the program says why and ends instead.
bool HasDisplay() {
#if defined(__linux__) || defined(__FreeBSD__)
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset. QT_QPA_PLATFORM is accepted too, since it
    // can select a platform such as offscreen, which needs no display.
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
#else
  return true;
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
  // Has to come before the QApplication, as its constructor is where Qt would abort.
  if (!HasDisplay()) {
    std::fputs("Зорвинт: нет экрана, на котором открыть окно (не заданы DISPLAY и WAYLAND_DISPLAY).\n", stderr);
    return EXIT_FAILURE;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("zorvint"));
  QGuiApplication::setDesktopFileName(QStringLiteral("zorvint"));
  QApplication::setWindowIcon(zorvint::ProgramIcon());
  zorvint::ApplyDesignedLook(application);
  zorvint::InstallRussianQtTexts(application);

  zorvint::Form1 window({
      .chooseFolder = zorvint::ВыбратьПапку,
      .openAddress = [](const QUrl& address) { QDesktopServices::openUrl(address); },
      .showMessage = zorvint::ShowMessageBox,
  });
  window.show();
  return application.exec();
}

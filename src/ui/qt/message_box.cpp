/*
 * Supplies the window's message box and a set of services that do nothing, so the window can work
 * without dialogs or a browser.
 */
#include <QMessageBox>
#include <QWidget>

#include "ui/form/messages.h"
#include "ui/qt/text_conversion.h"
#include "ui/qt/window_services.h"

namespace zorvint {

void ShowMessageBox(QWidget* owner, MessageKind kind, const QString& text) {
  QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                  owner ? owner->windowTitle() : QString(), text, QMessageBox::NoButton, owner);
  // As the only button, it also answers Esc and the title bar's close button.
  box.addButton(ToQString(OkText()), QMessageBox::AcceptRole);
  box.exec();
}

WindowServices QuietServices() {
  return {
      .chooseFolder = [](QWidget*) { return QString(); },
      .openAddress = [](const QUrl&) {},
      .showMessage = [](QWidget*, MessageKind, const QString&) {},
  };
}

}  // namespace zorvint

#include <QMessageBox>
#include <QWidget>

#include "ui/messages.h"
#include "ui/window_services.h"

namespace zorvint {

void ShowMessageBox(QWidget* owner, MessageKind kind, const QString& text) {
  QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                  owner ? owner->windowTitle() : QString(), text, QMessageBox::NoButton, owner);
  box.addButton(OkText(), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace zorvint

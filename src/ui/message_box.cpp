/*
 * Shows a warning or information box and waits until the user closes it.
 */
#include <QMessageBox>
#include <QWidget>

#include "ui/form/messages.h"
#include "ui/text_conversion.h"
#include "ui/window_services.h"

namespace zorvint {

void ShowMessageBox(QWidget* owner, MessageKind kind, const QString& text) {
  // Without an owner the title is empty and the box has no parent.
  QMessageBox box(kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Information,
                  owner ? owner->windowTitle() : QString(), text, QMessageBox::NoButton, owner);
  box.addButton(ToQString(OkText()), QMessageBox::AcceptRole);
  box.exec();
}

}  // namespace zorvint

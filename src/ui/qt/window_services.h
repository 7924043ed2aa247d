#pragma once

// What the window asks of the world outside it. The program hands in the
// platform's dialogs and browser; tests hand in recorders and answers.

#include <QString>
#include <QUrl>
#include <functional>

#include "ui/form/messages.h"

class QWidget;

namespace zorvint {

struct WindowServices {
  // A folder's path, or an empty text when the user chose none.
  std::function<QString(QWidget* owner)> chooseFolder;
  // Hands a web address to the user's browser.
  std::function<void(const QUrl& address)> openAddress;
  // Shows a message and returns when the user has read it.
  std::function<void(QWidget* owner, MessageKind kind, const QString& text)> showMessage;
};

// Services that do nothing: the chooser answers no folder, no site opens,
// messages go unseen. For programs that drive the window themselves (the
// picture and benchmark programs).
WindowServices QuietServices();

// A message box owned by owner, titled like it, with a Russian "ОК" button.
void ShowMessageBox(QWidget* owner, MessageKind kind, const QString& text);

}  // namespace zorvint

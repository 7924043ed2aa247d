#include "ui/qt/ВыборПапки.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zorvint {

QString ВыбратьПапку(QWidget* owner) {
  // The dialog starts at the top of the user's own files, as the shell's
  // starts at the top of its namespace.
  const QString answer = QFileDialog::getExistingDirectory(owner, QStringLiteral("Выберите папку..."), QDir::homePath(),
                                                           QFileDialog::ShowDirsOnly);
  return ChosenFolderPath(answer);
}

QString ChosenFolderPath(const QString& dialogAnswer) {
  if (dialogAnswer.isEmpty() || !QFileInfo(dialogAnswer).isDir()) return {};
  // cleanPath drops a trailing separator but keeps a root's.
  return QDir::toNativeSeparators(QDir::cleanPath(dialogAnswer));
}

}  // namespace zorvint

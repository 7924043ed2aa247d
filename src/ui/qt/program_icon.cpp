#include "ui/qt/program_icon.h"

#include <QDirIterator>

namespace zorvint {

// Every size the build put into the resources.
QIcon ProgramIcon() {
  QIcon icon;
  QDirIterator sizes(QStringLiteral(":/icons/hicolor"), QDir::Dirs | QDir::NoDotAndDotDot);
  while (sizes.hasNext()) icon.addFile(sizes.next() + QStringLiteral("/apps/zorvint.png"));
  return icon;
}

}  // namespace zorvint

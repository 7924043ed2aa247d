#pragma once

class QApplication;

namespace zorvint {

// Qt's own texts (the folder dialog's buttons and columns, for one) in
// Russian, like the program's, where the Qt translations are installed.
void InstallRussianQtTexts(QApplication& application);

}  // namespace zorvint

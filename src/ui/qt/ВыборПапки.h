#pragma once

#include <QString>

class QWidget;

namespace zorvint {

// Lets the user pick a folder in the platform's folder dialog, modal to
// owner. Returns the folder's path in the platform's separators, without a
// trailing separator except for a root; empty when the user cancels or picks
// something that is no folder of the file system.
QString ВыбратьПапку(QWidget* owner);

// The path ВыбратьПапку returns for what the dialog answered.
QString ChosenFolderPath(const QString& dialogAnswer);

}  // namespace zorvint

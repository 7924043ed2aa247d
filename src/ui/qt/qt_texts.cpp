/*
 * Loads Qt's Russian translation and installs it, or discards the translator when loading fails.
 */
#include "ui/qt/qt_texts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvint {

void InstallRussianQtTexts(QApplication& application) {
  // The application, as parent, deletes an installed translator.
  auto* translator = new QTranslator(&application);
  if (translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  else
    delete translator;
}

}  // namespace zorvint

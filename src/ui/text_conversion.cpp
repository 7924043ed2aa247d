#include "ui/text_conversion.h"

#include <QFile>

namespace zorvint {

QString ToQString(const Text& text) { return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())); }

#ifdef _WIN32
QString ToQString(const std::filesystem::path& path) { return QString::fromStdWString(path.native()); }
std::filesystem::path ToPath(const QString& text) { return std::filesystem::path(text.toStdWString()); }
#else
// File names are bytes here; QFile's encoding is the one the platform's file
// dialogs and the program's folder come in.
QString ToQString(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}
std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}
#endif

}  // namespace zorvint

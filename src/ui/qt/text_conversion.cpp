#include "ui/qt/text_conversion.h"

#include <QFile>
#include <algorithm>

namespace zorvint {

// Nearly every text here lies in the Basic Multilingual Plane outside the
// surrogates, where a character is one UTF-16 unit and can be copied over:
// fromUcs4 goes through Qt's general decoder, which was most of the cost of
// a list row. Anything else, and a leading U+FEFF (which the decoder drops as
// a byte-order mark), still goes through it, so the result is the same.
QString ToQString(const Text& text) {
  const auto oneUnit = [](char32_t character) {
    return character < 0xD800 || (character >= 0xE000 && character <= 0xFFFF);
  };
  const auto size = static_cast<qsizetype>(text.size());
  if ((!text.empty() && text.front() == 0xFEFF) || !std::all_of(text.begin(), text.end(), oneUnit))
    return QString::fromUcs4(text.data(), size);
  QString result(size, Qt::Uninitialized);
  std::transform(text.begin(), text.end(), result.data(),
                 [](char32_t character) { return QChar(static_cast<char16_t>(character)); });
  return result;
}

QString ToQString(const std::string& utf8) { return QString::fromStdString(utf8); }

// File names are bytes here; QFile's encoding is the one the platform's file
// dialogs and the program's folder come in.
QString ToQString(const std::filesystem::path& path) {
  return QFile::decodeName(QByteArray::fromStdString(path.native()));
}
std::filesystem::path ToPath(const QString& text) {
  return std::filesystem::path(QFile::encodeName(text).toStdString());
}

}  // namespace zorvint

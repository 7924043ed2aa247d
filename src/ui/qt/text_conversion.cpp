#include "ui/qt/text_conversion.h"

#include <QFile>
#include <algorithm>

#include "translit/encoding.h"

namespace zorvint {

// fromUcs4 goes through Qt's general decoder, which was most of the cost of
// a list row, so a text of characters only is written here as UTF-16 into a
// string made to size. A lone surrogate or a code past U+10FFFF, and a
// leading U+FEFF (which the decoder drops as a byte-order mark), still go
// through the decoder, so the result is the same.
QString ToQString(const Text& text) {
  const auto isCharacter = [](char32_t code) { return code < 0xD800 || (code >= 0xE000 && code <= 0x10FFFF); };
  if ((!text.empty() && text.front() == 0xFEFF) || !std::all_of(text.begin(), text.end(), isCharacter))
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
  QString result(static_cast<qsizetype>(Utf16Length(text)), Qt::Uninitialized);
  QChar* out = result.data();
  for (char32_t code : text) out = PutUtf16(code, out);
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

#pragma once

// Between the core's texts and paths and Qt's strings.

#include <QString>
#include <filesystem>
#include <string>

#include "translit/text.h"

namespace zorvint {

QString ToQString(const Text& text);
// UTF-8 text, as the program's own sentences are.
QString ToQString(const std::string& utf8);
// A path as the user would type it.
QString ToQString(const std::filesystem::path& path);
// A folder field's text as a path, unchanged but for its encoding.
std::filesystem::path ToPath(const QString& text);

}  // namespace zorvint

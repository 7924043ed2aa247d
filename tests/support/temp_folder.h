#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tag_bytes.h"  // Bytes, the contents of the files written and read here

namespace zorvint::testing {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // Names spelled in UTF-8, on every platform (on Windows a plain string
  // would have each of its bytes taken for a character).
  std::filesystem::path operator/(const std::string& utf8Name) const;
  std::filesystem::path operator/(const char* utf8Name) const { return *this / std::string(utf8Name); }

 private:
  std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& file, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& file);

// A file's last modification, in the finest unit the system keeps
// (nanoseconds, or 100 ns on Windows); -1 when it cannot be read.
std::int64_t ModificationTime(const std::filesystem::path& file);

// The names of a folder's entries in UTF-8, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

}  // namespace zorvint::testing

/*
 * Imitates a volume that ignores ASCII letter case: Resolve turns a requested path into the
 * spelling found on disk, and the overrides hand that spelling to real_.
 */
#include "case_folding_file_system.h"

#include <algorithm>

namespace zorvint::testing {
namespace {

namespace fs = std::filesystem;

fs::path::string_type Folded(const fs::path& name) {
  fs::path::string_type text = name.native();
  std::transform(text.begin(), text.end(), text.begin(), [](fs::path::value_type c) {
    return c >= 'A' && c <= 'Z' ? static_cast<fs::path::value_type>(c - 'A' + 'a') : c;
  });
  return text;
}

}  // namespace

fs::path CaseFoldingFileSystem::Resolve(const fs::path& path) {
  std::error_code error;
  // An exact spelling wins over a folded one. symlink_status looks at the link itself, so a link
  // without a target still counts as present.
  if (fs::exists(fs::symlink_status(path, error))) return path;
  // Only the last component is folded. A parent that can't be opened yields no entries, so the
  // path comes back as asked.
  for (const auto& entry : fs::directory_iterator(path.parent_path(), error))
    if (Folded(entry.path().filename()) == Folded(path.filename())) return entry.path();
  return path;
}

std::error_code CaseFoldingFileSystem::OpenForUpdate(const fs::path& file, std::unique_ptr<OpenFile>& opened) {
  return real_.OpenForUpdate(Resolve(file), opened);
}

std::error_code CaseFoldingFileSystem::Replace(const fs::path& from, const fs::path& to) {
  return real_.Replace(Resolve(from), Resolve(to));
}

std::error_code CaseFoldingFileSystem::Remove(const fs::path& file) { return real_.Remove(Resolve(file)); }

bool CaseFoldingFileSystem::SameFile(const fs::path& first, const fs::path& second) {
  // Must compare the spellings as given, since Resolve could turn A.mp3 and a.mp3 into one path.
  if (first.filename() != second.filename()) return false;
  return real_.SameFile(Resolve(first), Resolve(second));
}

bool CaseFoldingFileSystem::Exists(const fs::path& path) { return real_.Exists(Resolve(path)); }

}  // namespace zorvint::testing

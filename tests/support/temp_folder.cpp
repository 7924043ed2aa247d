/*
 * Gives a test a folder of its own on the real file system, and small helpers that write, read,
 * date and list files in it. The constructor makes the folder under a random name, and the
 * destructor first restores write permission and then removes the tree. Failures while setting up,
 * writing or reading throw, whereas the destructor swallows its errors.
 */
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zorvint::testing {

namespace fs = std::filesystem;

#ifdef _WIN32
namespace {

// Removes what fs::remove_all leaves: a tree deeper than the classic limit
// of 260 characters, through the extended-length form ("\\?\C:\…"). Read-only
// marks are taken off first, as Windows removes no read-only file.
void RemoveLongTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Entering "." or ".." would recurse without end or climb out of the tree.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A folder that is a reparse point, such as a junction, is removed itself but never entered,
      // so the files it leads to stay.
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
          (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        RemoveLongTree(path);
      else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        ::RemoveDirectoryW(path.c_str());
      else
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(search, &entry));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(folder.c_str());
}

}  // namespace
#endif

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = fs::temp_directory_path() / ("zorvint-test-" + std::to_string(random()));
    // False means that a folder of this name is there already, so another number is tried; other
    // errors throw.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Files made unwritable by a test are removable once their folder is.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
  // Windows removes no read-only file, whatever its folder allows; the write
  // permission is that mark.
  fs::recursive_directory_iterator entry(path_, ignored);
  // After a failed start the iterator equals the end, and a failed step ends the loop, so errors
  // only leave some marks in place.
  for (std::error_code failed; !failed && entry != fs::recursive_directory_iterator(); entry.increment(failed))
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
  fs::remove_all(path_, ignored);
#ifdef _WIN32
  // The extended-length prefix takes an absolute path with backslashes, as Windows does not
  // normalize what follows it.
  if (fs::exists(path_, ignored)) RemoveLongTree(L"\\\\?\\" + path_.native());
#endif
}

fs::path TempFolder::operator/(const std::string& utf8Name) const {
  // A path built from char8_t text is read as UTF-8 on every platform.
  return path_ / std::u8string(utf8Name.begin(), utf8Name.end());
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed stream stays failed, so this one check covers opening, writing and flushing.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::int64_t ModificationTime(const fs::path& file) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
#else
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return -1;
  return std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
#endif
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // A directory iterator gives entries in no fixed order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zorvint::testing

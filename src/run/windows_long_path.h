#pragma once

// Windows only: paths past the classic limit of 260 characters.

#include <cstddef>
#include <filesystem>
#include <string>

namespace zorvint {

// From this length on a path goes to the wide API in its extended-length
// form: a folder's path has to leave room for a file name of 8.3 below
// MAX_PATH, so the limit bites there first.
inline constexpr std::size_t kLongPathFrom = 260 - 12;
// The longest path the extended-length form takes, in UTF-16 units.
inline constexpr std::size_t kMostPathUnits = 32767;

// The path in the extended-length form ("\\?\C:\…", "\\?\UNC\server\share\…"),
// which the wide API takes up to kMostPathUnits long whether or not the system
// allows long paths otherwise. That form is used as it is, with no "/" for
// "\" and no "." or ".." resolved, so the path is made full first as the API
// would make it; one in that form already is left as it is.
std::wstring ExtendedLengthPath(const std::wstring& path);

// A path as the wide API is given it: the path itself while it is short, so
// that nothing is allocated for it, and its extended-length form from
// kLongPathFrom units on. Only for a call's argument: it points into path.
class ApiPath {
 public:
  explicit ApiPath(const std::wstring& path)
      : path_(path.c_str()), long_(path.size() < kLongPathFrom ? std::wstring() : ExtendedLengthPath(path)) {}
  explicit ApiPath(const std::filesystem::path& path) : ApiPath(path.native()) {}
  const wchar_t* c_str() const { return long_.empty() ? path_ : long_.c_str(); }

 private:
  const wchar_t* path_;
  std::wstring long_;
};

}  // namespace zorvint

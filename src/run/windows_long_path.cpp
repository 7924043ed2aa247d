#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "run/windows_long_path.h"

namespace zorvint {
namespace {

bool IsExtendedOrDevice(const std::wstring& path) {
  return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") || path.starts_with(L"\\??\\");
}

}  // namespace

std::wstring ExtendedLengthPath(const std::wstring& path) {
  if (IsExtendedOrDevice(path)) return path;
  // The full path resolves what the extended-length form would take
  // literally: a relative path, "/", doubled separators, "." and "..".
  std::wstring full(path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD size = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A path it cannot make full is left for the call to fail on.
    if (size == 0) return path;
    if (size < full.size()) {
      full.resize(size);
      break;
    }
    full.resize(size);
  }
  if (IsExtendedOrDevice(full)) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace zorvint

/*
 * Picks, once at construction, how a standard stream is written: a console gets a UTF-16 buffer
 * whose callback ends in WriteConsoleW, while for anything else both optionals stay empty and
 * stream() hands out bytes_.
 */
#include "cli/windows_console.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

namespace zorvint {
namespace {

// Older consoles fail a single write past about 64 KiB.
constexpr std::size_t kMostUnitsPerWrite = 8192;

}  // namespace

bool IsConsole(void* handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

std::error_code WriteToConsole(void* handle, std::u16string_view units) {
  while (!units.empty()) {
    // 20000 units go out as 8192, 8192 and 3616 when each call takes all it is given.
    const auto wanted = static_cast<DWORD>(std::min(units.size(), kMostUnitsPerWrite));
    DWORD written = 0;
    if (!::WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(units.data()), wanted, &written, nullptr))
      return {static_cast<int>(::GetLastError()), std::system_category()};
    // A call that succeeds but takes nothing would otherwise be repeated forever.
    if (written == 0) return std::make_error_code(std::errc::io_error);
    units.remove_prefix(written);
  }
  return {};
}

WindowsStandardStream::WindowsStandardStream(void* handle, std::ostream& bytes) : bytes_(bytes) {
  if (!IsConsole(handle)) return;
  buffer_.emplace([handle](std::u16string_view units) { return WriteToConsole(handle, units); });
  // The stream points into buffer_, so that is filled first and, being declared before console_,
  // destroyed after it.
  console_.emplace(&*buffer_);
  // As std::cerr and std::cout are: each output reaches the screen in order.
  if (bytes.flags() & std::ios_base::unitbuf) console_->setf(std::ios_base::unitbuf);
}

std::error_code WindowsStandardStream::error() const {
  if (buffer_ && buffer_->error()) return buffer_->error();
  return std::make_error_code(std::errc::io_error);
}

}  // namespace zorvint

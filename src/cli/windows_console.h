#pragma once

// zorvint-cli's standard streams on Windows. The C runtime hands a console
// the program's UTF-8 byte by byte in the console's code page, so that
// Russian comes out as «Ð¿Ðµ…» even under code page 65001; a console is
// therefore written through WriteConsoleW in UTF-16. A file or a pipe gets
// the UTF-8 bytes unchanged, through the C runtime as before.

#include <optional>
#include <ostream>
#include <system_error>

#include "cli/console_buffer.h"

namespace zorvint {

// Whether handle (a Windows HANDLE) is a console's screen buffer.
bool IsConsole(void* handle);

// Writes all of units to the console's screen buffer handle.
std::error_code WriteToConsole(void* handle, std::u16string_view units);

// One standard stream as the program writes it.
class WindowsStandardStream {
 public:
  // handle is the stream's (GetStdHandle); bytes is the C runtime's stream
  // over it (std::cout or std::cerr), taken when handle is no console.
  WindowsStandardStream(void* handle, std::ostream& bytes);
  WindowsStandardStream(const WindowsStandardStream&) = delete;
  WindowsStandardStream& operator=(const WindowsStandardStream&) = delete;

  bool isConsole() const { return console_.has_value(); }
  std::ostream& stream() { return console_ ? *console_ : bytes_; }
  // Once the stream has failed: why. The C runtime's stream tells no
  // reason, only that it failed.
  std::error_code error() const;

 private:
  std::ostream& bytes_;
  std::optional<Utf16ConsoleBuffer> buffer_;
  std::optional<std::ostream> console_;
};

}  // namespace zorvint

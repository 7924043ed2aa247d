#pragma once

#include <functional>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

namespace zorvint {

// A stream buffer that takes the program's UTF-8 and hands it on as UTF-16,
// a line at a time, to a console that wants it so (Windows' WriteConsoleW).
// A character split between two writes is held until its last byte comes. A
// write that fails makes this and every later write fail, so the stream
// over it goes bad as one over a file does; error() tells why.
class Utf16ConsoleBuffer final : public std::streambuf {
 public:
  // Writes all of units, or returns why not.
  using Writer = std::function<std::error_code(std::u16string_view units)>;

  explicit Utf16ConsoleBuffer(Writer write) : write_(std::move(write)) {}
  // Writes what is left; a character left unfinished is one U+FFFD.
  ~Utf16ConsoleBuffer() override;
  Utf16ConsoleBuffer(const Utf16ConsoleBuffer&) = delete;
  Utf16ConsoleBuffer& operator=(const Utf16ConsoleBuffer&) = delete;

  // The first failed write's reason; empty while every write went through.
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type character) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override;

 private:
  // Writes the whole characters held so far.
  bool Send();

  Writer write_;
  std::string bytes_;
  std::u16string units_;
  std::error_code error_;
};

}  // namespace zorvint

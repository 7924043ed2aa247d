#include "cli/console_buffer.h"

#include "translit/encoding.h"

namespace zorvint {
namespace {

// Past this a long line goes out in parts; a character is never cut.
constexpr std::size_t kMostHeld = 4096;

}  // namespace

Utf16ConsoleBuffer::~Utf16ConsoleBuffer() {
  if (!Send()) return;
  if (bytes_.empty()) return;
  units_.assign(1, u'\uFFFD');
  write_(units_);
}

bool Utf16ConsoleBuffer::Send() {
  if (error_) return false;
  if (bytes_.empty()) return true;
  units_.clear();
  const std::size_t taken = AppendUtf16(bytes_, units_);
  bytes_.erase(0, taken);
  if (units_.empty()) return true;
  error_ = write_(units_);
  return !error_;
}

Utf16ConsoleBuffer::int_type Utf16ConsoleBuffer::overflow(int_type character) {
  if (traits_type::eq_int_type(character, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
  const char byte = traits_type::to_char_type(character);
  return xsputn(&byte, 1) == 1 ? character : traits_type::eof();
}

// A console shows what it has been given at once, as a terminal's line
// buffering does: a line is written when it ends.
std::streamsize Utf16ConsoleBuffer::xsputn(const char* bytes, std::streamsize count) {
  if (error_) return 0;
  const std::string_view text(bytes, static_cast<std::size_t>(count));
  bytes_ += text;
  if ((text.find('\n') != std::string_view::npos || bytes_.size() >= kMostHeld) && !Send()) return 0;
  return count;
}

int Utf16ConsoleBuffer::sync() { return Send() ? 0 : -1; }

}  // namespace zorvint

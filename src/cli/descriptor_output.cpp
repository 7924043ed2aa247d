/*
 * Buffers a stream's characters and writes them to a file descriptor, keeping the first error.
 * Text gathers in the fixed buffer; a full buffer, a flush, the destructor or, line by line, a
 * newline calls Drain, which empties it.
 */
#include "cli/descriptor_output.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <string>

namespace zorvint {
namespace {

long WriteSome(int descriptor, const char* bytes, std::size_t count) {
#ifdef _WIN32
  return ::_write(descriptor, bytes, static_cast<unsigned>(count));
#else
  return static_cast<long>(::write(descriptor, bytes, count));
#endif
}

}  // namespace

DescriptorOutput::DescriptorOutput(int descriptor, bool lineByLine)
    : descriptor_(descriptor), lineByLine_(lineByLine) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

// Failures here can no longer be read from error(), so a caller who needs the last write's result
// flushes first.
DescriptorOutput::~DescriptorOutput() { Drain(); }

DescriptorOutput::int_type DescriptorOutput::overflow(int_type character) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
  *pptr() = traits_type::to_char_type(character);
  // Drain has just emptied the buffer, so there is room for the character that did not fit.
  pbump(1);
  return character;
}

int DescriptorOutput::sync() { return Drain() ? 0 : -1; }

std::streamsize DescriptorOutput::xsputn(const char* text, std::streamsize count) {
  const std::streamsize put = std::streambuf::xsputn(text, count);
  // The search covers the new text alone, but Drain sends all that is held, including an earlier
  // unfinished line.
  if (put == count && lineByLine_ && std::char_traits<char>::find(text, static_cast<std::size_t>(count), '\n') &&
      !Drain())
    return 0;
  return put;
}

bool DescriptorOutput::Drain() {
  if (error_) return false;
  const char* next = pbase();
  while (next < pptr()) {
    const long written = WriteSome(descriptor_, next, static_cast<std::size_t>(pptr() - next));
    if (written < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as a full disk; retrying it could loop forever.
    if (written <= 0) {
      error_ = written < 0 ? std::error_code(errno, std::generic_category())
                           : std::make_error_code(std::errc::no_space_on_device);
      setp(buffer_.data(), buffer_.data() + buffer_.size());
      return false;
    }
    // A write may take only part: of 100 bytes with 60 written, the next round sends 40.
    next += written;
  }
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return true;
}

}  // namespace zorvint

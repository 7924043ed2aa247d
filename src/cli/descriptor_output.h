#pragma once

#include <array>
#include <ios>
#include <streambuf>
#include <system_error>

namespace zorvint {

// An output stream's buffer that writes straight to a file descriptor, so
// that a write that fails is known with the system's reason (a full disk, a
// reader that has gone away), which the stream's state alone cannot tell.
// After a failure every later write fails too. For a terminal it writes
// each line as it ends, so that a person sees the rows as they come.
class DescriptorOutput final : public std::streambuf {
 public:
  DescriptorOutput(int descriptor, bool lineByLine);
  ~DescriptorOutput() override;
  DescriptorOutput(const DescriptorOutput&) = delete;
  DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  // Empty until a write failed.
  std::error_code error() const { return error_; }

 protected:
  int_type overflow(int_type character) override;
  int sync() override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;

 private:
  bool Drain();

  int descriptor_;
  bool lineByLine_;
  std::error_code error_;
  std::array<char, 1 << 16> buffer_{};
};

}  // namespace zorvint

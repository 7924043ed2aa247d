#pragma once

#include <system_error>

namespace zorvint {

// Failures of the file layer that have no errno of their own.
enum class FileError {
  NotRegularFile = 1,  // a folder, FIFO, socket or device where a file was expected
  UnexpectedEnd,       // the file ended before the bytes that were to be read
  IsLink,              // a symbolic link where a file was to be opened for writing
  LengthChanged,       // the file grew or shrank while it was being worked on
};

const std::error_category& FileErrorCategory();
std::error_code make_error_code(FileError error);

}  // namespace zorvint

template <>
struct std::is_error_code_enum<zorvint::FileError> : std::true_type {};

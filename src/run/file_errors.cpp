/*
 * Gives FileError values a std::error_code category of their own, so that they travel and compare
 * like system errors.
 */
#include "run/file_errors.h"

#include <string>

namespace zorvint {
namespace {

class FileErrorCategoryImpl final : public std::error_category {
 public:
  const char* name() const noexcept override { return "zorvint.file"; }
  std::string message(int value) const override {
    switch (static_cast<FileError>(value)) {
      case FileError::NotRegularFile: return "not a regular file";
      case FileError::UnexpectedEnd: return "unexpected end of file";
      case FileError::IsLink: return "a symbolic link";
      case FileError::LengthChanged: return "the file's length changed";
    }
    // Reached for a number outside the enum, such as 0.
    return "unknown file error";
  }
};

}  // namespace

const std::error_category& FileErrorCategory() {
  // Categories compare by address, so all these codes must share this one object.
  static const FileErrorCategoryImpl category;
  return category;
}

std::error_code make_error_code(FileError error) { return {static_cast<int>(error), FileErrorCategory()}; }

}  // namespace zorvint

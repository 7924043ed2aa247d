#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zorvint {

// Paths and names as the platform's calls take them: bytes on POSIX systems,
// UTF-16 units on Windows.
using NativeString = std::filesystem::path::string_type;
using NativeNameView = std::basic_string_view<std::filesystem::path::value_type>;

// A folder's names in one buffer, so that a listing allocates no string per
// name and the run reads every name where the listing put it.
class NameList {
 public:
  void Clear() {
    units_.clear();
    ends_.clear();
  }
  void Add(NativeNameView name) {
    units_.append(name);
    ends_.push_back(units_.size());
  }
  std::size_t size() const { return ends_.size(); }
  NativeNameView operator[](std::size_t i) const {
    const std::size_t start = i == 0 ? 0 : ends_[i - 1];
    return NativeNameView(units_).substr(start, ends_[i] - start);
  }

 private:
  NativeString units_;
  std::vector<std::size_t> ends_;
};

}  // namespace zorvint

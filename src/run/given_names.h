#pragma once

#include <string>
#include <unordered_set>

#include "run/file_system.h"

namespace zorvint {

// The names that a run has given to copies in one output folder, so that no
// later copy of the same run takes one of them: two source names that
// transliterate alike give two copies, not one. Names are compared with
// their case folded, as the FAT and exFAT file systems of sticks and memory
// cards compare them.
class GivenNames {
 public:
  bool Contains(NativeNameView name) {
    Fold(name);
    return folded_.contains(key_);
  }
  void Add(NativeNameView name) {
    Fold(name);
    folded_.insert(key_);
  }

 private:
  void Fold(NativeNameView name) {
    key_.clear();
    AppendFoldedName(name, key_);
  }

  std::unordered_set<std::string> folded_;
  std::string key_;
};

}  // namespace zorvint

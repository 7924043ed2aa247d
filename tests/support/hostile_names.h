#pragma once

// Names that someone who wants to break a listing, a table, a shell or a
// copy gives to files, made once here for the tests that walk such a tree.

#include <filesystem>
#include <string>
#include <vector>

#include "tag_bytes.h"

namespace zorvint::testing {

struct HostileName {
  const char* why;
  std::string name;  // bytes as the file system keeps them (UTF-8 on Windows)
};

// Every one a distinct copy name once transliterated, so a copy run gives
// each its own file. On Windows only the names it allows.
std::vector<HostileName> HostileNames();

// A file of each name in folder (made if missing), holding bytes.
void MakeHostileTree(const std::filesystem::path& folder, const Bytes& bytes);

}  // namespace zorvint::testing

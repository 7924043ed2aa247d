#pragma once

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

struct TreeFolder {
  // The subfolder's names below the top folder, joined; empty for the top.
  std::filesystem::path relative;
  // Set when its subfolders could not be listed.
  std::error_code listError;
};

// The top folder, then each subfolder before its own subfolders, siblings in
// the order of a folder's MP3 files. Hidden folders and links to folders are
// left out (the file layer does not list them), and so is the folder
// excluded and all below it, when it lies in the tree.
std::vector<TreeFolder> WalkTree(FileSystem& fileSystem, const std::filesystem::path& top,
                                 const std::optional<std::filesystem::path>& excluded);

// relative below top, joined as the run joins a folder and a name.
std::filesystem::path BelowFolder(const std::filesystem::path& top, const std::filesystem::path& relative);

}  // namespace zorvint

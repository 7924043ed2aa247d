/*
 * Lists a folder tree through the file layer, parents before children. WalkTree makes a Walk for
 * one call; its Visit adds a folder to the shared list, asks for its subfolders, and calls itself
 * on each in listing order.
 */
#include "cli/folder_tree.h"

#include <algorithm>

#include "run/mp3_listing.h"

namespace zorvint {
namespace {

namespace fs = std::filesystem;

class Walk {
 public:
  Walk(FileSystem& fileSystem, const fs::path& top, const std::optional<fs::path>& excluded)
      : fileSystem_(fileSystem), top_(top), excluded_(excluded) {}

  std::vector<TreeFolder> Run() {
    Visit({});
    return std::move(folders_);
  }

 private:
  // Depth first by recursion: trees of music are a few levels deep.
  void Visit(const fs::path& relative) {
    const std::size_t index = folders_.size();
    folders_.push_back({relative, {}});
    std::vector<fs::path> names;
    if (auto error = fileSystem_.ListFolders(BelowFolder(top_, relative), names)) {
      // The folder stays in the list with its error, and the walk goes on with its siblings.
      folders_[index].listError = error;
      return;
    }
    NameList children;
    for (const fs::path& name : names) children.Add(name.native());
    // children was filled in the order of names, so the indexes returned fit both.
    for (const std::size_t child : ListingOrder(children)) {
      const fs::path& name = names[child];
      const fs::path below = relative.empty() ? name : JoinPath(relative, name);
      // Skipping before Visit leaves out the whole subtree. The top folder itself is not compared.
      if (excluded_ && fileSystem_.SameFile(BelowFolder(top_, below), *excluded_)) continue;
      Visit(below);
    }
  }

  FileSystem& fileSystem_;
  const fs::path& top_;
  const std::optional<fs::path>& excluded_;
  std::vector<TreeFolder> folders_;
};

}  // namespace

std::vector<TreeFolder> WalkTree(FileSystem& fileSystem, const fs::path& top, const std::optional<fs::path>& excluded) {
  return Walk(fileSystem, top, excluded).Run();
}

fs::path BelowFolder(const fs::path& top, const fs::path& relative) {
  return relative.empty() ? top : JoinPath(top, relative);
}

}  // namespace zorvint

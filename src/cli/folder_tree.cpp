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
      folders_[index].listError = error;
      return;
    }
    std::vector<SourceFile> children;
    children.reserve(names.size());
    for (auto& name : names) {
      Text text = NameToText(name);
      children.push_back({std::move(name), std::move(text)});
    }
    std::sort(children.begin(), children.end(), ListedBefore);
    for (const SourceFile& child : children) {
      const fs::path below = relative.empty() ? child.name : JoinPath(relative, child.name);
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

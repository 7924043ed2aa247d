#pragma once

#include "forwarding_file_system.h"

namespace zorvint::testing {

// A file system that takes names differing only in the case of Latin
// letters for one name, yet gives each spelling an identity of its own, as
// an exFAT stick through exfat-fuse does: SameFile is true only for one
// spelling, while opening, replacing, removing and asking whether a name
// exists reach the file of any spelling.
class CaseFoldingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  std::error_code OpenForUpdate(const std::filesystem::path& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code Replace(const std::filesystem::path& from, const std::filesystem::path& to) override;
  std::error_code Remove(const std::filesystem::path& file) override;
  bool SameFile(const std::filesystem::path& first, const std::filesystem::path& second) override;
  bool Exists(const std::filesystem::path& path) override;

 private:
  // The path of the entry that the folded name leads to, or the path itself.
  std::filesystem::path Resolve(const std::filesystem::path& path);
};

}  // namespace zorvint::testing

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

  std::error_code OpenForUpdate(const NativeString& file, std::unique_ptr<OpenFile>& opened) override;
  std::error_code Replace(const NativeString& from, const NativeString& to) override;
  std::error_code Remove(const NativeString& file) override;
  bool SameFile(const NativeString& first, const NativeString& second) override;
  bool Exists(const NativeString& path) override;

 private:
  // The path of the entry that the folded name leads to, or the path itself.
  std::filesystem::path Resolve(const std::filesystem::path& path);
};

}  // namespace zorvint::testing

#pragma once

// Faults that only root can make on a real file system: a full disk (a
// small tmpfs mounted by the test) and files that even root cannot write
// (the immutable and append-only flags). Each undoes itself when it goes, so
// a failing test leaves no mount and no flag behind. Where a fault cannot be
// made, whyNot() tells why, for the test's skip message.

#include <filesystem>
#include <string>

namespace zorvint::testing {

// Moves this process into a mount namespace of its own, once: a mount made
// afterwards is seen by no other process and goes away with this one even
// when the test crashes. Empty when done; otherwise why not, and mounts are
// then still unmounted by their owners.
std::string UsePrivateMounts();

class Mount {
 public:
  // A tmpfs of the given size at folder, which must exist.
  static Mount Tmpfs(const std::filesystem::path& folder, std::size_t bytes);
  // An ext4 file system made in image (a file of the given size) and
  // mounted through a loop device at folder.
  static Mount Ext4Image(const std::filesystem::path& image, const std::filesystem::path& folder,
                         std::size_t bytes);

  Mount(Mount&& other) noexcept;
  Mount& operator=(Mount&&) = delete;
  ~Mount();

  const std::string& whyNot() const { return whyNot_; }
  const std::filesystem::path& path() const { return folder_; }

 private:
  Mount(std::filesystem::path folder, std::string whyNot);

  std::filesystem::path folder_;
  std::string whyNot_;
  bool mounted_ = false;
};

// Sets an inode flag (FS_IMMUTABLE_FL, FS_APPEND_FL) on a file or folder and
// clears it again when it goes.
class InodeFlag {
 public:
  InodeFlag(const std::filesystem::path& path, int flag);
  InodeFlag(const InodeFlag&) = delete;
  InodeFlag& operator=(const InodeFlag&) = delete;
  ~InodeFlag();

  const std::string& whyNot() const { return whyNot_; }

 private:
  std::filesystem::path path_;
  int flag_;
  std::string whyNot_;
  bool set_ = false;
};

// Free bytes of the file system that holds path.
std::size_t FreeBytes(const std::filesystem::path& path);

// Writes a hidden file into folder until its file system is full.
void FillUp(const std::filesystem::path& folder);

}  // namespace zorvint::testing

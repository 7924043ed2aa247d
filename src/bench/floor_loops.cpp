#include "floor_loops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

#include "corpus.h"
#include "page_cache.h"

namespace zorvint::bench {
namespace {

constexpr std::size_t kBlock = 128;

bool IsMp3Entry(const dirent& entry) {
  const std::string_view name = entry.d_name;
  return name.front() != '.' && name.size() > 4 && name.ends_with(".mp3");
}

// A folder's path with room for one name after it: each file's path is
// built in place, as a C program would build it, with nothing allocated per
// file.
class PathBuffer {
 public:
  explicit PathBuffer(const std::filesystem::path& folder) : nameStart_(folder.native().size() + 1) {
    if (nameStart_ + NAME_MAX + 1 > sizeof path_) throw std::runtime_error("folder path too long: " + folder.string());
    std::memcpy(path_, folder.c_str(), nameStart_ - 1);
    path_[nameStart_ - 1] = '/';
    path_[nameStart_] = '\0';
  }
  const char* folder() const { return path_; }
  const char* With(const char* name) {
    std::strcpy(path_ + nameStart_, name);
    return path_;
  }

 private:
  char path_[PATH_MAX];
  std::size_t nameStart_;
};

// The cheapest change that touches the block's bytes as recoding does.
void ChangeBlock(std::uint8_t (&block)[kBlock]) {
  for (auto& byte : block)
    if (byte >= 0xC0) byte = 'a';
}

// Reads the marker and the block of an open file and writes the block back
// changed.
void PatchBlock(int descriptor, off_t length, const char* path) {
  std::uint8_t marker[3];
  std::uint8_t block[kBlock];
  const off_t at = length - static_cast<off_t>(kBlock);
  if (::pread(descriptor, marker, sizeof marker, at) != static_cast<ssize_t>(sizeof marker))
    ThrowSystemError("cannot read", path);
  if (::pread(descriptor, block, sizeof block, at) != static_cast<ssize_t>(sizeof block))
    ThrowSystemError("cannot read", path);
  ChangeBlock(block);
  if (::pwrite(descriptor, block, sizeof block, at) != static_cast<ssize_t>(sizeof block))
    ThrowSystemError("cannot write", path);
}

template <typename PerFile>
std::size_t ForEachMp3(const std::filesystem::path& folder, PerFile perFile) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) ThrowSystemError("cannot list", folder);
  std::size_t done = 0;
  PathBuffer path(folder);
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsMp3Entry(*entry)) continue;
    perFile(path.With(entry->d_name), entry->d_name);
    ++done;
  }
  ::closedir(directory);
  return done;
}

}  // namespace

std::size_t InPlaceFloor(const std::filesystem::path& folder) {
  const std::size_t done = ForEachMp3(folder, [](const char* path, const char*) {
    const int descriptor = ::open(path, O_RDWR | O_CLOEXEC);
    if (descriptor < 0) ThrowSystemError("cannot open", path);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) ThrowSystemError("cannot stat", path);
    PatchBlock(descriptor, status.st_size, path);
    if (::close(descriptor) != 0) ThrowSystemError("cannot close", path);
  });
  SyncFileSystem(folder);
  return done;
}

std::size_t CopyFloor(const std::filesystem::path& source, const std::filesystem::path& output) {
  PathBuffer target(output);
  const std::size_t done = ForEachMp3(source, [&](const char* path, const char* name) {
    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) ThrowSystemError("cannot open", path);
    struct stat status {};
    if (::fstat(from, &status) != 0) ThrowSystemError("cannot stat", path);
    const char* copy = target.With(name);
    const int to = ::open(copy, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0) ThrowSystemError("cannot create", copy);
    for (off_t copied = 0; copied < status.st_size;) {
      const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr,
                                              static_cast<std::size_t>(status.st_size - copied), 0);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) ThrowSystemError("cannot copy", path);
      copied += count;
    }
    PatchBlock(to, status.st_size, copy);
    if (::close(from) != 0) ThrowSystemError("cannot close", path);
    if (::close(to) != 0) ThrowSystemError("cannot close", copy);
  });
  SyncFileSystem(output);
  return done;
}

}  // namespace zorvint::bench

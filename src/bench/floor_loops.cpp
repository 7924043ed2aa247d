#include "floor_loops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

#include "corpus.h"

namespace zorvint::bench {
namespace {

constexpr std::size_t kBlock = 128;

bool IsMp3Entry(const dirent& entry) {
  const std::string_view name = entry.d_name;
  return name.front() != '.' && name.size() > 4 && name.ends_with(".mp3");
}

// The cheapest change that touches the block's bytes as recoding does.
void ChangeBlock(std::array<std::uint8_t, kBlock>& block) {
  for (auto& byte : block)
    if (byte >= 0xC0) byte = 'a';
}

// Reads the marker and the block of an open file and writes the block back
// changed.
void PatchBlock(int descriptor, off_t length, const std::filesystem::path& path) {
  std::array<std::uint8_t, 3> marker{};
  std::array<std::uint8_t, kBlock> block{};
  const off_t at = length - static_cast<off_t>(kBlock);
  if (::pread(descriptor, marker.data(), marker.size(), at) != static_cast<ssize_t>(marker.size()))
    ThrowSystemError("cannot read", path);
  if (::pread(descriptor, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
    ThrowSystemError("cannot read", path);
  ChangeBlock(block);
  if (::pwrite(descriptor, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
    ThrowSystemError("cannot write", path);
}

template <typename PerFile>
std::size_t ForEachMp3(const std::filesystem::path& folder, PerFile perFile) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) ThrowSystemError("cannot list", folder);
  std::size_t done = 0;
  const std::string prefix = folder.native() + '/';
  while (const dirent* entry = ::readdir(directory)) {
    if (!IsMp3Entry(*entry)) continue;
    perFile(prefix + entry->d_name, entry->d_name);
    ++done;
  }
  ::closedir(directory);
  return done;
}

}  // namespace

std::size_t InPlaceFloor(const std::filesystem::path& folder) {
  return ForEachMp3(folder, [](const std::string& path, const char*) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) ThrowSystemError("cannot open", path);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) ThrowSystemError("cannot stat", path);
    PatchBlock(descriptor, status.st_size, path);
    if (::close(descriptor) != 0) ThrowSystemError("cannot close", path);
  });
}

std::size_t CopyFloor(const std::filesystem::path& source, const std::filesystem::path& output) {
  const std::string outputPrefix = output.native() + '/';
  return ForEachMp3(source, [&](const std::string& path, const char* name) {
    const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) ThrowSystemError("cannot open", path);
    struct stat status {};
    if (::fstat(from, &status) != 0) ThrowSystemError("cannot stat", path);
    const std::string target = outputPrefix + name;
    const int to = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0) ThrowSystemError("cannot create", target);
    for (off_t copied = 0; copied < status.st_size;) {
      const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr,
                                              static_cast<std::size_t>(status.st_size - copied), 0);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) ThrowSystemError("cannot copy", path);
      copied += count;
    }
    PatchBlock(to, status.st_size, target);
    if (::close(from) != 0) ThrowSystemError("cannot close", path);
    if (::close(to) != 0) ThrowSystemError("cannot close", target);
  });
}

}  // namespace zorvint::bench

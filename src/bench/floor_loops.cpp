/*
 * Does a recode run's work with plain system calls, to give a baseline for its time. Both entry
 * points hand a per-file callback to ForEachMp3, which lists the folder, picks and orders the
 * names and builds each path in a PathBuffer. The callback opens or copies the file and leaves the
 * last 128 bytes to PatchBlock. One SyncFileSystem call after the last file puts the flush into
 * the measured work. Errors are thrown, so a returned count means that every selected file was
 * done.
 */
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
#include <vector>

#include "corpus.h"
#include "page_cache.h"
#include "run/mp3_listing.h"
#include "tag/tag_rules.h"

namespace zorvint::bench {
namespace {

constexpr std::size_t kBlock = 128;

// A folder's path with room for one name after it: each file's path is
// built in place, as a C program would build it, with nothing allocated per
// file.
class PathBuffer {
 public:
  // The room for the longest name is checked once here, which is why With can copy without a
  // check. A folder path of 10 characters puts the slash at 10 and names from 11 on.
  explicit PathBuffer(const std::filesystem::path& folder) : nameStart_(folder.native().size() + 1) {
    if (nameStart_ + NAME_MAX + 1 > sizeof path_) throw std::runtime_error("folder path too long: " + folder.string());
    std::memcpy(path_, folder.c_str(), nameStart_ - 1);
    path_[nameStart_ - 1] = '/';
    path_[nameStart_] = '\0';
  }
  // The returned pointer is into the one buffer, so the next call overwrites the path. The name
  // must not be longer than NAME_MAX.
  const char* With(std::string_view name) {
    std::memcpy(path_ + nameStart_, name.data(), name.size());
    path_[nameStart_ + name.size()] = '\0';
    return path_;
  }

 private:
  char path_[PATH_MAX];
  std::size_t nameStart_;
};

// Reads the block of an open file and writes it back recoded, when
// recoding changed it, as the run does.
void PatchBlock(int descriptor, off_t length, const char* path) {
  TagBytes block;
  // A file of 4096 bytes is patched at 3968. A file shorter than the block gives a negative
  // offset, which makes pread fail and the call throw.
  const off_t at = length - static_cast<off_t>(kBlock);
  if (::pread(descriptor, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
    ThrowSystemError("cannot read", path);
  const TagBytes asRead = block;
  RecodeTagBlock(block);
  if (block == asRead) return;
  if (::pwrite(descriptor, block.data(), block.size(), at) != static_cast<ssize_t>(block.size()))
    ThrowSystemError("cannot write", path);
}

// The folder's ordinary files, listed once, then taken in the run's order.
template <typename PerFile>
std::size_t ForEachMp3(const std::filesystem::path& folder, PerFile perFile) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) ThrowSystemError("cannot list", folder);
  NameList names;
  while (const dirent* entry = ::readdir(directory))
    if (entry->d_name[0] != '.' && entry->d_type == DT_REG) names.Add(entry->d_name);
  ::closedir(directory);
  PathBuffer path(folder);
  // The selection holds indexes into names, so names has to stay unchanged while the loop runs.
  const std::vector<std::size_t> files = SelectMp3Files(names);
  for (const std::size_t file : files) perFile(path.With(names[file]), names[file]);
  return files.size();
}

}  // namespace

std::size_t InPlaceFloor(const std::filesystem::path& folder) {
  const std::size_t done = ForEachMp3(folder, [](const char* path, std::string_view) {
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
  // A second buffer, since the source path from ForEachMp3 is still needed for messages while the
  // copy's path is in use.
  PathBuffer target(output);
  const std::size_t done = ForEachMp3(source, [&](const char* path, std::string_view name) {
    const int from = ::open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) ThrowSystemError("cannot open", path);
    struct stat status {};
    if (::fstat(from, &status) != 0) ThrowSystemError("cannot stat", path);
    const char* copy = target.With(name);
    // O_EXCL makes an existing file an error, so the output folder must be emptied between rounds.
    // The copy is opened for reading too because PatchBlock reads the tag back from it.
    const int to = ::open(copy, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (to < 0) ThrowSystemError("cannot create", copy);
    for (off_t copied = 0; copied < status.st_size;) {
      // The call may copy less than asked, hence the loop; with null offsets both descriptors move
      // on by themselves. A count of 0 before the known length is an error too, otherwise a source
      // that shrank would keep the loop going forever.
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

/*
 * Brings the disk and the kernel's caches to a known state through Linux system calls. A failed
 * sync throws, while a failed cache drop comes back as false with a reason.
 */
#include "page_cache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "corpus.h"

namespace zorvint::bench {

void SyncFileSystem(const std::filesystem::path& folder) {
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) ThrowSystemError("cannot open", folder);
  const int result = ::syncfs(descriptor);
  ::close(descriptor);
  if (result != 0) ThrowSystemError("cannot sync", folder);
}

// Syncs first because the kernel can drop only clean pages; dirty ones would stay cached.
bool DropCaches(std::string& reason) {
  ::sync();
  const int descriptor = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) {
    reason = std::string("cannot open /proc/sys/vm/drop_caches: ") + std::strerror(errno);
    return false;
  }
  const bool written = ::write(descriptor, "3\n", 2) == 2;
  // Kept before close, which may overwrite errno.
  const int error = errno;
  ::close(descriptor);
  if (!written) {
    reason = std::string("cannot write /proc/sys/vm/drop_caches: ") + std::strerror(error);
    return false;
  }
  return true;
}

}  // namespace zorvint::bench

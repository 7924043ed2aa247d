/*
 * Produces real file system failures on Linux with small mounts, inode flags and full disks.
 * UsePrivateMounts should come first, so that later mounts stay out of the namespace the process
 * started in. Mount and InodeFlag undo their work when destroyed and keep the reason as text when
 * setting up fails, whereas FreeBytes and FillUp throw.
 */
#include "root_faults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace zorvint::testing {
namespace {

namespace fs = std::filesystem;

// Reads errno, so it must run before another call can change it.
std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

// Runs a program with its output thrown away; empty when it exited with 0.
// Tools such as mkfs live in sbin, which a CI user's PATH may lack.
std::string RunProgram(std::vector<std::string> arguments) {
  // The pointers lead into the strings of arguments, which must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  int error = ENOENT;
  // The bare name is searched for in PATH, the other two are fixed paths. Only "not found" moves
  // on to the next; another error ends the search.
  for (const std::string prefix : {"", "/usr/sbin/", "/sbin/"}) {
    const std::string program = prefix + arguments[0];
    // Returns the error number itself, which is why the message below uses error and not errno.
    error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    if (error != ENOENT) break;
  }
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return arguments[0] + ": " + std::strerror(error);
  int status = 0;
  // A signal can interrupt the wait; giving up then would leave the child unreaped and status
  // unset.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal counts as failed too.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return arguments[0] + " failed (status " + std::to_string(status) + ")";
}

}  // namespace

std::string UsePrivateMounts() {
  // Runs once per process, and later calls get the same answer. unshare moves only the calling
  // thread, so call this before starting threads that need to see the mounts.
  static const std::string whyNot = [] {
    if (::unshare(CLONE_NEWNS) != 0) return Reason("unshare(CLONE_NEWNS)");
    // Without this, mounts would still propagate to the namespace we came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Reason("making / private");
    return std::string();
  }();
  return whyNot;
}

// An empty reason means mounted, so the two can't disagree at construction.
Mount::Mount(fs::path folder, std::string whyNot)
    : folder_(std::move(folder)), whyNot_(std::move(whyNot)), mounted_(whyNot_.empty()) {}

Mount::Mount(Mount&& other) noexcept
    : folder_(std::move(other.folder_)), whyNot_(std::move(other.whyNot_)), mounted_(other.mounted_) {
  // The source gives up the mount, or both destructors would unmount the folder.
  other.mounted_ = false;
}

Mount::~Mount() {
  if (!mounted_) return;
  // A plain unmount fails while something still uses the mount; MNT_DETACH then takes it out of
  // the tree at once and finishes when the last use ends.
  if (::umount2(folder_.c_str(), 0) != 0) ::umount2(folder_.c_str(), MNT_DETACH);
}

Mount Mount::Tmpfs(const fs::path& folder, std::size_t bytes) {
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("zorvint-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
    return Mount(folder, Reason("mounting a tmpfs"));
  return Mount(folder, {});
}

Mount Mount::Ext4Image(const fs::path& image, const fs::path& folder, std::size_t bytes) {
  const int descriptor = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) return Mount(folder, Reason("creating an image file"));
  // Sets the length without writing data, and mkfs.ext4 takes the size of the file system from it.
  const bool sized = ::ftruncate(descriptor, static_cast<off_t>(bytes)) == 0;
  ::close(descriptor);
  if (!sized) return Mount(folder, Reason("sizing the image file"));
  // -F is needed because the image is a regular file and not a block device.
  if (auto whyNot = RunProgram({"mkfs.ext4", "-q", "-F", image.string()}); !whyNot.empty())
    return Mount(folder, whyNot);
  // mount -o loop sets the loop device to clear itself at the unmount.
  if (auto whyNot = RunProgram({"mount", "-o", "loop", image.string(), folder.string()}); !whyNot.empty())
    return Mount(folder, whyNot);
  return Mount(folder, {});
}

InodeFlag::InodeFlag(const fs::path& path, int flag) : path_(path), flag_(flag) {
  // O_NONBLOCK keeps the open from waiting if the path is a FIFO. Reading access is enough for the
  // flag calls, and works on an immutable file too.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    whyNot_ = Reason("opening " + path.string());
    return;
  }
  int flags = 0;
  if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) {
    whyNot_ = Reason("reading the inode flags of " + path.string());
  } else {
    // FS_IOC_SETFLAGS replaces the whole set, so the new flag is added to those just read.
    flags |= flag;
    if (::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) != 0)
      whyNot_ = Reason("setting an inode flag on " + path.string());
    else
      set_ = true;
  }
  ::close(descriptor);
}

InodeFlag::~InodeFlag() {
  if (!set_) return;
  const int descriptor = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return;
  // Reads the flags anew, so that only flag_ is cleared and changes made to others in the meantime
  // stay.
  int flags = 0;
  if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0) {
    flags &= ~flag_;
    ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
  }
  ::close(descriptor);
}

std::size_t FreeBytes(const fs::path& path) {
  struct statvfs status {};
  if (::statvfs(path.c_str(), &status) != 0) throw std::runtime_error(Reason("statvfs " + path.string()));
  // Counts blocks open to unprivileged users, in units of f_frsize: 10 blocks of 4096 give 40960
  // bytes.
  return static_cast<std::size_t>(status.f_bavail) * status.f_frsize;
}

void FillUp(const fs::path& folder) {
  const fs::path filler = folder / ".filler";
  const int descriptor = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (descriptor < 0) throw std::runtime_error(Reason("creating " + filler.string()));
  const std::vector<char> chunk(4096, 'f');
  // A short write still counts as progress; the loop ends when a write places nothing or fails.
  // The filler stays in the folder, and deleting it frees the space again.
  while (::write(descriptor, chunk.data(), chunk.size()) > 0) {
  }
  // A last partial page, if the file system counts smaller units.
  while (::write(descriptor, chunk.data(), 1) > 0) {
  }
  ::close(descriptor);
}

}  // namespace zorvint::testing

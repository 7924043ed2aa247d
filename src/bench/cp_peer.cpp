/*
 * Runs /bin/cp as a child process, waits for it to end and turns a failed start, wait or copy into
 * an exception.
 */
#include "cp_peer.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

extern char** environ;

namespace zorvint::bench {

void CopyWithCp(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output) {
  std::vector<std::string> arguments = {"cp", "--"};
  for (const auto& file : files) arguments.push_back(file.native());
  // The slash makes cp fail unless output is a folder, even with a single file to copy.
  arguments.push_back(output.native() + '/');
  std::vector<char*> argv;
  // These pointers lead into the strings of arguments, so they are taken once that vector has
  // stopped growing; a string added later could move them.
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  pid_t child = 0;
  if (const int error = ::posix_spawn(&child, "/bin/cp", nullptr, nullptr, argv.data(), environ))
    throw std::system_error(error, std::generic_category(), "cannot start /bin/cp");
  int status = 0;
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "cannot wait for /bin/cp");
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("/bin/cp failed");
}

}  // namespace zorvint::bench

/*
 * Starts this executable again with its standard output on a pipe, reads everything it prints,
 * waits for it, and turns the text into a number. The exit status is judged before the output, so
 * an empty output means "not measured" only after a successful exit.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

extern char** environ;

namespace zorvint::bench {

std::optional<double> BytesPerRowInChild(std::size_t rows) {
  int pipe[2];
  if (::pipe2(pipe, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on standard output does not inherit O_CLOEXEC, so it alone survives the exec;
  // both original pipe ends close in the child.
  posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  std::string self = "/proc/self/exe", flag = "--measure-rows", count = std::to_string(rows);
  char* argv[] = {self.data(), flag.data(), count.data(), nullptr};
  pid_t child = 0;
  const int spawnError = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (spawnError != 0) {
    ::close(pipe[0]);
    throw std::system_error(spawnError, std::generic_category(), "cannot start the memory child");
  }
  std::string output;
  char buffer[256];
  // End of input comes only when no write end is open, which is why the parent has closed its own
  // by now.
  for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    output.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("the memory child failed");
  if (output.empty()) return std::nullopt;
  return std::stod(output);
}

}  // namespace zorvint::bench

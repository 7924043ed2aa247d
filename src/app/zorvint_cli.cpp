#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#include <shellapi.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_program.h"
#include "cli/descriptor_output.h"

namespace {

// The one thing a signal handler may do is set a flag; the run looks at it
// between two files. It holds the signal, for the exit code.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnStopSignal(int signal) { stopSignal = signal; }

// Ctrl+C, a shutdown's SIGTERM and a closed terminal's SIGHUP all stop the
// run between two files, so that no half-made copy is left behind.
void CatchStopSignals() {
  std::signal(SIGINT, OnStopSignal);
#ifndef _WIN32
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
  // A reader that went away is told by the failed write (EPIPE) instead,
  // and the run stops as it does for any output that cannot be written.
  std::signal(SIGPIPE, SIG_IGN);
#endif
}

bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
  return ::_isatty(::_fileno(stream)) != 0;
#else
  return ::isatty(::fileno(stream)) != 0;
#endif
}

#ifdef _WIN32
// The arguments as typed, not as the 8-bit code page can hold them.
std::vector<std::string> Arguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 0; i < count; ++i) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(size > 0 ? static_cast<std::size_t>(size) : 1, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), size, nullptr, nullptr);
    argument.pop_back();  // the closing zero
    arguments.push_back(std::move(argument));
  }
  ::LocalFree(wide);
  return arguments;
}

// The console shows the program's UTF-8 as it is, and afterwards the code
// page it had before.
class Utf8Console {
 public:
  Utf8Console() : previous_(::GetConsoleOutputCP()) { ::SetConsoleOutputCP(CP_UTF8); }
  ~Utf8Console() { ::SetConsoleOutputCP(previous_); }
  Utf8Console(const Utf8Console&) = delete;
  Utf8Console& operator=(const Utf8Console&) = delete;

 private:
  UINT previous_;
};
#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }
#endif

}  // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
  const Utf8Console utf8Console;
#endif
  CatchStopSignals();
#ifdef _WIN32
  std::ostream& out = std::cout;
  const auto outError = [] { return std::make_error_code(std::errc::io_error); };
#else
  // Written by the program itself, so that a failed write tells its reason.
  zorvint::DescriptorOutput outBuffer(STDOUT_FILENO);
  std::ostream out(&outBuffer);
  const auto outError = [&] { return outBuffer.error(); };
#endif
  zorvint::Console console{out, std::cerr, IsTerminal(stdout), IsTerminal(stderr),
                           [] { return stopSignal.load() != 0; }, [] { return stopSignal.load(); }, outError};
  const auto fileSystem = zorvint::MakeNativeFileSystem();
  return zorvint::RunCommandLine(Arguments(argc, argv), console, *fileSystem);
}

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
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
#ifdef _WIN32
#include "cli/windows_console.h"
#else
#include "cli/descriptor_output.h"
#endif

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

#else
std::vector<std::string> Arguments(int argc, char** argv) { return {argv, argv + argc}; }

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }
#endif

}  // namespace

int main(int argc, char* argv[]) {
  CatchStopSignals();
  const auto stopRequested = [] { return stopSignal.load() != 0; };
  const auto signal = [] { return stopSignal.load(); };
#ifdef _WIN32
  zorvint::WindowsStandardStream out(::GetStdHandle(STD_OUTPUT_HANDLE), std::cout);
  zorvint::WindowsStandardStream err(::GetStdHandle(STD_ERROR_HANDLE), std::cerr);
  // _isatty also says yes for the NUL device; a console is what counts.
  zorvint::Console console{out.stream(), err.stream(), out.isConsole(), err.isConsole(), stopRequested, signal,
                           [&] { return out.error(); }};
#else
  // Written by the program itself, so that a failed write tells its reason.
  zorvint::DescriptorOutput outBuffer(STDOUT_FILENO, IsTerminal(stdout));
  std::ostream out(&outBuffer);
  zorvint::Console console{out, std::cerr, IsTerminal(stdout), IsTerminal(stderr), stopRequested, signal,
                           [&] { return outBuffer.error(); }};
#endif
  const auto fileSystem = zorvint::MakeNativeFileSystem();
  return zorvint::RunCommandLine(Arguments(argc, argv), console, *fileSystem);
}

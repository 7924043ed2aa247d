// The Win32 window against zorvint-cli.exe on the same work: a copy-mode
// run over one folder of small MP3 files with Russian names and tags,
// started with the window's button (the window shown, as a user sees it)
// and by the console program in a process of its own. The rounds
// alternate; the ratio window / zorvint-cli.exe of the best round of each
// is printed. Meant for a real display (scripts/bench-windows-window.sh),
// where showing rows costs what a user's screen makes it cost; not a test.
//
//   window_cli_bench.exe ZORVINT-CLI.EXE [files] [rounds]   (default 5000, 3)

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tag_bytes.h"
#include "temp_folder.h"
#include "ui/win32/form1.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using namespace zorvint::testing;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// Russian names and tags, so that every file gets a new name and a new tag.
void MakeCorpus(const fs::path& folder, int files) {
  fs::create_directories(folder);
  const Bytes audio = AudioBytes(16 * 1024);
  for (int k = 0; k < files; ++k) {
    const std::wstring name = L"Исполнитель " + std::to_wstring(k % 50) + L" - Песня " + std::to_wstring(k) + L".mp3";
    zorvint::testing::WriteFile(folder / name, Concat(audio, TagBlock(kPesnya1251, kVeter1251)));
  }
}

void Empty(const fs::path& folder) {
  fs::remove_all(folder);
  fs::create_directories(folder);
}

double TimeCli(const fs::path& cli, const fs::path& source, const fs::path& output) {
  std::wstring command = L"\"" + cli.native() + L"\" --copy-to \"" + output.native() + L"\" \"" + source.native() + L"\"";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  const Clock::time_point start = Clock::now();
  if (!CreateProcessW(cli.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "could not start %ls\n", cli.c_str());
    std::exit(1);
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  const double seconds = Seconds(Clock::now() - start);
  DWORD status = 1;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(nul);
  if (status != 0) {
    std::fprintf(stderr, "zorvint-cli.exe ended with %lu\n", status);
    std::exit(1);
  }
  return seconds;
}

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

double TimeWindow(const fs::path& source, const fs::path& output, std::size_t files) {
  zorvint::Form1 window({
      .chooseFolder = [](HWND) { return std::wstring(); },
      .openAddress = [](HWND, const std::wstring&) {},
      .showMessage = [](HWND, zorvint::MessageKind, const std::wstring& text) {
        std::fprintf(stderr, "the window says: %ls\n", text.c_str());
      },
  });
  window.Show();
  Pump();
  SetWindowTextW(window.Control(zorvint::ControlId::Text1), source.c_str());
  SetWindowTextW(window.Control(zorvint::ControlId::Text2), output.c_str());
  const Clock::time_point start = Clock::now();
  SendMessageW(window.Control(zorvint::ControlId::Command1), BM_CLICK, 0, 0);
  const double seconds = Seconds(Clock::now() - start);
  if (window.Rows().size() != files) {
    std::fprintf(stderr, "the window shows %zu rows of %zu\n", window.Rows().size(), files);
    std::exit(1);
  }
  return seconds;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: window_cli_bench.exe ZORVINT-CLI.EXE [files] [rounds]\n");
    return 2;
  }
  const fs::path cli = argv[1];
  const int files = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 5000;
  const int rounds = argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 3;
  TempFolder root;
  const fs::path source = root / L"Сборник", output = root / L"OUTMP3";
  MakeCorpus(source, files);
  std::vector<double> windowTimes, cliTimes;
  for (int round = 0; round < rounds; ++round) {
    const bool windowFirst = round % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      Empty(output);
      if ((turn == 0) == windowFirst) {
        windowTimes.push_back(TimeWindow(source, output, static_cast<std::size_t>(files)));
        std::printf("round %d window:          %7.2f s, %.2f ms a file\n", round + 1, windowTimes.back(),
                    windowTimes.back() * 1e3 / files);
      } else {
        cliTimes.push_back(TimeCli(cli, source, output));
        std::printf("round %d zorvint-cli.exe: %7.2f s, %.2f ms a file\n", round + 1, cliTimes.back(),
                    cliTimes.back() * 1e3 / files);
      }
      std::fflush(stdout);
    }
  }
  const double bestWindow = *std::min_element(windowTimes.begin(), windowTimes.end());
  const double bestCli = *std::min_element(cliTimes.begin(), cliTimes.end());
  std::printf("%d files, copy mode, best of %d: window %.2f s, zorvint-cli.exe %.2f s, window/cli %.2f\n", files,
              rounds, bestWindow, bestCli, bestWindow / bestCli);
  return 0;
}

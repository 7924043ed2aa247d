// zorvint-cli.exe's standard streams on Windows: a console shows its Russian
// letters, a file or a pipe gets its UTF-8 bytes. The console is the test's
// own, made with AllocConsole (under Wine, a console without a window).

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>

#include "cli/windows_console.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

class WindowsConsole : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A console of the test's own, whatever it was started from.
    ::FreeConsole();
    ASSERT_TRUE(::AllocConsole()) << ::GetLastError();
  }

  // The console's screen buffer, inheritable so that a child can write to it.
  static Handle ScreenBuffer() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    return Handle(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherited, OPEN_EXISTING, 0, nullptr));
  }

  // Empties the screen and puts the cursor at its top left.
  static void ClearScreen(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(screen, &info));
    const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
    DWORD written = 0;
    ASSERT_TRUE(::FillConsoleOutputCharacterW(screen, L' ', cells, {0, 0}, &written));
    ASSERT_TRUE(::SetConsoleCursorPosition(screen, {0, 0}));
  }

  // What the screen shows, its lines' trailing spaces cut, one "\n" a line.
  static std::wstring ScreenText(HANDLE screen) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!::GetConsoleScreenBufferInfo(screen, &info)) return L"(no screen)";
    std::wstring text;
    std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD read = 0;
      ::ReadConsoleOutputCharacterW(screen, line.data(), static_cast<DWORD>(line.size()), {0, y}, &read);
      const auto end = line.find_last_not_of(L' ', read == 0 ? 0 : read - 1);
      text.append(line, 0, end == std::wstring::npos ? 0 : end + 1);
      text += L'\n';
    }
    return text;
  }

  // Runs zorvint-cli.exe with arguments, its standard output and error on out.
  static DWORD RunProgram(const std::wstring& arguments, HANDLE out) {
    std::wstring commandLine = L"\"" + Wide(ZORVINT_CLI_PROGRAM) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = out;
    startup.hStdError = out;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &process))
      return ::GetLastError() + 1000;
    ::WaitForSingleObject(process.hProcess, 60'000);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
  }

  static std::string Utf8Of(const std::wstring& wide) {
    std::string utf8(wide.size() * 3, '\0');
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                                           static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(size));
    return utf8;
  }

  static std::wstring Wide(const std::string& utf8) {
    std::wstring wide(utf8.size(), L'\0');
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                                           static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(size));
    return wide;
  }
};

TEST_F(WindowsConsole, AConsoleIsWrittenInUtf16) {
  const Handle screen = ScreenBuffer();
  ASSERT_NE(screen.get(), INVALID_HANDLE_VALUE);
  ClearScreen(screen.get());
  std::ostringstream bytes;
  {
    WindowsStandardStream stream(screen.get(), bytes);
    ASSERT_TRUE(stream.isConsole());
    // «→» has no byte in Windows-1251, the 8-bit code page here.
    stream.stream() << "Ёж - Песня.mp3 → Eg - Pesnya.mp3\n" << std::flush;
    EXPECT_TRUE(stream.stream().good());
  }
  EXPECT_EQ(ScreenText(screen.get()), L"Ёж - Песня.mp3 → Eg - Pesnya.mp3\n\n");
  EXPECT_EQ(bytes.str(), "") << "nothing went the C runtime's way";
}

TEST_F(WindowsConsole, AFileIsNoConsole) {
  TempFolder folder;
  const Handle file(::CreateFileW((folder.path() / "out.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
  std::ostringstream bytes;
  WindowsStandardStream stream(file.get(), bytes);
  EXPECT_FALSE(stream.isConsole());
  EXPECT_EQ(&stream.stream(), &bytes);
  EXPECT_FALSE(IsConsole(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(IsConsole(nullptr));
}

// The program's help is Russian: readable in the console, UTF-8 in a file.
TEST_F(WindowsConsole, TheProgramsHelpInAConsoleAndInAFile) {
  const Handle screen = ScreenBuffer();
  ASSERT_NE(screen.get(), INVALID_HANDLE_VALUE);
  ClearScreen(screen.get());
  ASSERT_EQ(RunProgram(L"--help", screen.get()), 0u);
  const std::wstring shown = ScreenText(screen.get());
  EXPECT_NE(shown.find(L"Запуск: zorvint-cli"), std::wstring::npos) << "the console shows:\n" << Utf8Of(shown);
  EXPECT_NE(shown.find(L"ПАРАМЕТРЫ"), std::wstring::npos);

  TempFolder folder;
  const auto path = folder.path() / "help.txt";
  {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const Handle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
    ASSERT_EQ(RunProgram(L"--help", file.get()), 0u);
  }
  const Bytes bytes = ReadFile(path);
  const std::string written(bytes.begin(), bytes.end());
  EXPECT_NE(written.find("\xD0\x97\xD0\xB0\xD0\xBF\xD1\x83\xD1\x81\xD0\xBA: zorvint-cli"), std::string::npos)
      << "the file holds:\n" << written;  // «Запуск» in UTF-8
}

}  // namespace
}  // namespace zorvint

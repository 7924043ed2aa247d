/*
 * Builds the list of awkward file names and writes one file for each, leaving out on Windows the
 * names that only POSIX systems accept.
 */
#include "hostile_names.h"

#include "temp_folder.h"

namespace zorvint::testing {

std::vector<HostileName> HostileNames() {
  std::vector<HostileName> names = {
      {"an option", "-n.mp3"},
      {"a shell command", "$(touch INJECTED).mp3"},
      {"a quote and a semicolon", "all' of;.mp3"},
      {"spaces at the start", "  lead.mp3"},
      // 251 bytes: its copy «…Eg.mp3» is 249, within every file system's 255.
      {"the longest name a folder takes", std::string(243, 'a') + "Ёж.mp3"},
  };
#ifndef _WIN32
  // The C1 literal is split because a hex escape takes in every hex digit that follows, so the 1
  // would become part of it.
  const std::vector<HostileName> posixOnly = {
      {"shell lines", "Кино - \necho INJECTED\n.mp3"},
      {"a tab", "a\tb.mp3"},
      {"a carriage return", "cr\r.mp3"},
      {"an escape sequence", "\x1b[31mred.mp3"},
      {"a backslash", "back\\slash.mp3"},
      {"DEL", "del\x7f.mp3"},
      {"a C1 escape in UTF-8", "c1\xC2\x9B" "1m.mp3"},
      {"Windows-1251, not UTF-8", "\xCF\xE5\xF1\xED\xFF.mp3"},
  };
  names.insert(names.end(), posixOnly.begin(), posixOnly.end());
#endif
  return names;
}

void MakeHostileTree(const std::filesystem::path& folder, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  for (const HostileName& hostile : HostileNames()) {
#ifdef _WIN32
    // A path made from char8_t is read as UTF-8, whereas plain char would go through the system's
    // narrow encoding.
    const std::u8string utf8(hostile.name.begin(), hostile.name.end());
    WriteFile(folder / std::filesystem::path(utf8), bytes);
#else
    // POSIX paths keep the bytes as they are, so the name that isn't UTF-8 arrives unchanged.
    WriteFile(folder / hostile.name, bytes);
#endif
  }
}

}  // namespace zorvint::testing

// The stream that writes zorvint-cli's UTF-8 to a Windows console as UTF-16,
// over a recording writer, so it runs on every platform.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "cli/console_buffer.h"

namespace zorvint {
namespace {

struct RecordingConsole {
  std::vector<std::u16string> writes;
  std::size_t failFrom = SIZE_MAX;  // the first write that fails
  std::error_code Write(std::u16string_view units) {
    if (writes.size() >= failFrom) return std::make_error_code(std::errc::broken_pipe);
    writes.emplace_back(units);
    return {};
  }
};

Utf16ConsoleBuffer::Writer To(RecordingConsole& console) {
  return [&console](std::u16string_view units) { return console.Write(units); };
}

TEST(Utf16Console, WritesWholeCharactersLineByLine) {
  RecordingConsole console;
  {
    Utf16ConsoleBuffer buffer(To(console));
    std::ostream out(&buffer);
    // «Песня» with its «П» cut between two writes, as a buffer's edge may cut it.
    out << "\xD0";
    EXPECT_TRUE(console.writes.empty()) << "nothing before the line ends";
    out << "\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F\tok\n" << "\xD1";
    out << std::flush;
    EXPECT_EQ(console.writes, std::vector<std::u16string>{u"Песня\tok\n"}) << "a flush keeps a cut character";
    out << "\x81";
  }
  EXPECT_EQ(console.writes, (std::vector<std::u16string>{u"Песня\tok\n", u"с"})) << "the rest, at the end";
}

TEST(Utf16Console, AFlushWritesALineWithoutItsEnd) {
  // The progress line is redrawn in place with "\r" and never ends.
  RecordingConsole console;
  Utf16ConsoleBuffer buffer(To(console));
  std::ostream err(&buffer);
  err << std::unitbuf << "\r[##  ] 1 из 2";
  EXPECT_EQ(console.writes, std::vector<std::u16string>{u"\r[##  ] 1 из 2"});
}

TEST(Utf16Console, AFailedWriteIsToldAndStaysFailed) {
  RecordingConsole console;
  console.failFrom = 1;
  Utf16ConsoleBuffer buffer(To(console));
  std::ostream out(&buffer);
  out << "first\n";
  EXPECT_TRUE(out.good());
  out << "second\n";
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(buffer.error(), std::errc::broken_pipe);
  out.clear();
  out << "third\n" << std::flush;
  EXPECT_TRUE(out.bad()) << "a console that failed once is not written again";
  EXPECT_EQ(console.writes, std::vector<std::u16string>{u"first\n"});
}

TEST(Utf16Console, AnUnfinishedCharacterAtTheEndIsAReplacement) {
  RecordingConsole console;
  {
    Utf16ConsoleBuffer buffer(To(console));
    std::ostream out(&buffer);
    out << "a\xE2\x84";
  }
  EXPECT_EQ(console.writes, (std::vector<std::u16string>{u"a", u"\uFFFD"}));
}

}  // namespace
}  // namespace zorvint

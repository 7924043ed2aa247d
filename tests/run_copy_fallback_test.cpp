// Copies where copy_file_range gives up part of the way, as it does between
// file systems or on some network and FUSE mounts: the rest of the copy is
// made with read and write from where it stopped. This program stands in for
// the C library's copy_file_range, so it stays a program of its own.

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "recording_sink.h"
#include "run/recode_run.h"
#include "temp_folder.h"

namespace {

// How the stand-in behaves: the real call until this many bytes were copied
// in all, then the error.
struct CopyFileRangeLimit {
  std::optional<std::size_t> bytesBeforeError;
  int error = EXDEV;
  std::size_t copied = 0;
  std::size_t calls = 0;
};
CopyFileRangeLimit copyFileRangeLimit;

}  // namespace

extern "C" ssize_t copy_file_range(int in, loff_t* inOffset, int out, loff_t* outOffset, size_t length,
                                   unsigned int flags) {
  CopyFileRangeLimit& limit = copyFileRangeLimit;
  ++limit.calls;
  if (limit.bytesBeforeError) {
    if (limit.copied >= *limit.bytesBeforeError) {
      errno = limit.error;
      return -1;
    }
    length = std::min(length, *limit.bytesBeforeError - limit.copied);
  }
  const auto count = static_cast<ssize_t>(::syscall(SYS_copy_file_range, in, inOffset, out, outOffset, length, flags));
  if (count > 0) limit.copied += static_cast<std::size_t>(count);
  return count;
}

namespace zorvint {
namespace {

using namespace zorvint::testing;

TEST(CopyFallback, TheCopyIsTheSourceWhereverCopyFileRangeStops) {
  const Bytes latinTagged = Concat(AudioBytes(20'000), TagBlock("Pesnya", "Veter"));
  const Bytes untagged = AudioBytes(9'000);
  const struct {
    std::size_t bytesBeforeError;
    int error;
  } cases[] = {{0, EXDEV}, {4096, EXDEV}, {4096, EOPNOTSUPP}, {12'345, EINVAL}, {0, ENOSYS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytesBeforeError) + " bytes, then errno " + std::to_string(c.error));
    TempFolder source, output;
    WriteFile(source / "latin.mp3", latinTagged);
    WriteFile(source / "untagged.mp3", untagged);
    copyFileRangeLimit = {c.bytesBeforeError, c.error, 0};
    RecordingSink sink;
    RecodeRun({source.path(), output.path(), true, true}, sink);
    copyFileRangeLimit = {};

    EXPECT_TRUE(sink.fileFailures.empty());
    // A Latin tag recodes to itself, so its copy is the source byte for
    // byte; the other copy is the source and a tag built after its end.
    EXPECT_EQ(ReadFile(output / "latin.mp3"), latinTagged);
    const Bytes built = ReadFile(output / "untagged.mp3");
    ASSERT_EQ(built.size(), untagged.size() + 128);
    EXPECT_TRUE(std::equal(untagged.begin(), untagged.end(), built.begin()));
    EXPECT_EQ(Bytes(built.end() - 128, built.end() - 128 + 11), BytesOf("TAGuntagged"));
  }
}

// The source's length is known when it is opened, so the copy stops there
// instead of asking for more: one call for a file that fits one.
TEST(CopyFallback, AWholeCopyTakesOneCall) {
  TempFolder source, output;
  WriteFile(source / "a.mp3", Concat(AudioBytes(20'000), TagBlock("Pesnya")));
  WriteFile(source / "empty.mp3", {});
  copyFileRangeLimit = {};
  RecordingSink sink;
  RecodeRun({source.path(), output.path(), true, false}, sink);
  EXPECT_TRUE(sink.fileFailures.empty());
  EXPECT_EQ(copyFileRangeLimit.calls, 1u);
  EXPECT_EQ(ReadFile(output / "a.mp3"), Concat(AudioBytes(20'000), TagBlock("Pesnya")));
  EXPECT_EQ(ReadFile(output / "empty.mp3"), Bytes{});
}

}  // namespace
}  // namespace zorvint

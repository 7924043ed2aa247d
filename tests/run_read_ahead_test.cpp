// The read-ahead pool on its own: what it reads, in which bounds, and when it
// rests, over real files through the platform's file layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "forwarding_file_system.h"
#include "run/read_ahead.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

std::string NameOf(std::size_t index) { return std::to_string(1000 + index) + ".mp3"; }

// Notes every file read ahead and how far ahead of the file being taken it
// was.
class WatchingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
    const std::size_t index = std::stoul(fs::path(file).stem().string()) - 1000;
    {
      const std::lock_guard lock(mutex_);
      ++reads_[index];
      if (index >= taking + window) beyondWindow_ = true;
    }
    if (head) ++headsAsked;
    const std::error_code error = real_.ReadTail(file, head, tail);
    ++finished;
    return error;
  }

  std::map<std::size_t, int> reads() {
    const std::lock_guard lock(mutex_);
    return reads_;
  }
  bool beyondWindow() {
    const std::lock_guard lock(mutex_);
    return beyondWindow_;
  }

  std::size_t window = 0;
  std::atomic<std::size_t> taking{0};  // set before each Take
  std::atomic<std::size_t> headsAsked{0};
  std::atomic<std::size_t> finished{0};  // reads that have returned

 private:
  std::mutex mutex_;
  std::map<std::size_t, int> reads_;
  bool beyondWindow_ = false;
};

ReadAhead::PathOf PathsIn(const TempFolder& folder) {
  return [&folder](std::size_t index, NativeString& path) { path = (folder / NameOf(index)).native(); };
}

// Files of every length that matters to a tag block or an ID3v2 header, and
// some gone: each is read once, in a window's bounds, and comes back as it is
// on disk; with its head too when that is asked for.
void ReadsEveryFileOnceWithinTheWindow(bool head) {
  constexpr std::size_t kFiles = 300;
  const std::size_t lengths[] = {0, 5, 50, 127, 128, 129, 4096};
  TempFolder folder;
  std::vector<Bytes> contents(kFiles);
  for (std::size_t i = 0; i < kFiles; ++i) {
    if (i % 37 == 5) continue;
    contents[i] = AudioBytes(lengths[i % std::size(lengths)]);
    for (std::size_t at = 0; at < contents[i].size(); ++at) contents[i][at] = static_cast<std::uint8_t>(at * 7 + i);
    WriteFile(folder / NameOf(i), contents[i]);
  }
  const auto real = MakeNativeFileSystem();
  WatchingFileSystem watching(*real);
  watching.window = 8;
  ReadAhead::Shape shape;
  shape.window = watching.window;
  shape.threads = 4;
  shape.calmSteps = kFiles * 2;  // never rests
  shape.fromTheStart = true;
  shape.head = head;
  {
    ReadAhead readAhead(watching, kFiles, shape, PathsIn(folder));
    for (std::size_t i = 0; i < kFiles; ++i) {
      SCOPED_TRACE(NameOf(i));
      watching.taking = i;
      const TailRead& read = readAhead.Take(i);
      if (i % 37 == 5) {
        EXPECT_EQ(read.error, std::errc::no_such_file_or_directory);
        continue;
      }
      ASSERT_FALSE(read.error) << read.error.message();
      const Bytes& bytes = contents[i];
      EXPECT_EQ(read.tail.version.length, static_cast<std::int64_t>(bytes.size()));
      if (bytes.size() >= 128) {
        EXPECT_TRUE(std::equal(read.tail.block.begin(), read.tail.block.end(), bytes.end() - 128));
      }
    }
  }
  const auto reads = watching.reads();
  EXPECT_EQ(reads.size(), kFiles);
  for (const auto& [index, times] : reads) EXPECT_EQ(times, 1) << NameOf(index);
  EXPECT_FALSE(watching.beyondWindow());
  EXPECT_EQ(watching.headsAsked, head ? kFiles : 0u);
}

TEST(ReadAhead, ReadsEveryFileOnceWithinTheWindow) {
  for (const bool head : {false, true}) {
    SCOPED_TRACE(head ? "with the head" : "the tail only");
    ReadsEveryFileOnceWithinTheWindow(head);
  }
}

// A run that stops early (a cancel) leaves at most a window of files read
// past its last, and none once the pool is gone.
TEST(ReadAhead, StopsWithTheRun) {
  constexpr std::size_t kFiles = 1000;
  TempFolder folder;
  for (std::size_t i = 0; i < 20; ++i) WriteFile(folder / NameOf(i), AudioBytes(200));
  const auto real = MakeNativeFileSystem();
  WatchingFileSystem watching(*real);
  watching.window = 8;
  ReadAhead::Shape shape;
  shape.window = watching.window;
  shape.threads = 8;
  shape.fromTheStart = true;
  {
    ReadAhead readAhead(watching, kFiles, shape, PathsIn(folder));
    for (std::size_t i = 0; i < 3; ++i) {
      watching.taking = i;
      EXPECT_FALSE(readAhead.Take(i).error);
    }
  }
  const std::size_t read = watching.reads().size();
  EXPECT_LE(read, 2 + watching.window);
  EXPECT_EQ(watching.reads().size(), read);
  EXPECT_FALSE(watching.beyondWindow());
}

// When the run never has to wait, the pool rests, and once what it read is
// used up, files come as not read (the run then reads them itself); steps
// that turn slow, as on a device, start it again.
TEST(ReadAhead, RestsWhileTheRunNeedNotWaitAndStartsAgainWhenStepsAreSlow) {
  constexpr std::size_t kFiles = 400;
  TempFolder folder;
  for (std::size_t i = 0; i < kFiles; ++i) WriteFile(folder / NameOf(i), AudioBytes(200));
  const auto real = MakeNativeFileSystem();
  // Steps and reads are timed by a clock of the test's own, which moves
  // only where a step is meant to be slow: a loaded machine makes no step or
  // read slow by itself.
  std::atomic<std::chrono::steady_clock::time_point> now{std::chrono::steady_clock::time_point{}};
  ReadAhead::Shape shape;
  shape.window = 8;
  // One thread reads the files in their order, so that a file whose read
  // was under way when the pool went to rest is never followed by a later
  // one that was read.
  shape.threads = 1;
  shape.calmSteps = 4;
  shape.slowStep = std::chrono::milliseconds(20);
  shape.fromTheStart = true;
  shape.clock = [&now] { return now.load(); };
  WatchingFileSystem watching(*real);
  ReadAhead readAhead(watching, kFiles, shape, PathsIn(folder));
  std::size_t next = 0;
  // Each step waits until the pool is as far ahead as the window lets it
  // be, so the run never waits for a read: the pool rests. (A fixed pause
  // per step was not enough under Wine, whose short waits can take a
  // scheduler tick.)
  while (readAhead.rests() == 0 && next < 200) {
    const std::size_t ahead = std::min(kFiles, next + shape.window - 1);
    for (int i = 0; i < 10'000 && watching.finished < ahead; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(readAhead.Take(next++).error);
  }
  ASSERT_EQ(readAhead.rests(), 1u);
  // Quick steps use up what was read, then get nothing.
  const std::size_t quickEnd = next + 3 * shape.window;
  bool notRead = false;
  while (next < quickEnd) {
    const TailRead& read = readAhead.Take(next++);
    if (read.error) {
      EXPECT_EQ(read.error, std::errc::operation_would_block);
      notRead = true;
    } else {
      EXPECT_FALSE(notRead) << "a file read after the pool rested";
    }
  }
  EXPECT_TRUE(notRead);
  // Three slow steps start it again; from then on the run waits for reads.
  for (int i = 0; i < 3; ++i) {
    now.store(now.load() + std::chrono::milliseconds(25));
    EXPECT_TRUE(readAhead.Take(next++).error);
  }
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(readAhead.Take(next++).error);
}

// Reads that wait for the device keep the pool on, however far ahead of the
// run they are: resting would only make the run wait for the device itself.
TEST(ReadAhead, KeepsOnWhileItsReadsAreSlow) {
  struct SlowReads final : ForwardingFileSystem {
    using ForwardingFileSystem::ForwardingFileSystem;
    std::error_code ReadTail(const NativeString& file, bool head, FileTail& tail) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      return real_.ReadTail(file, head, tail);
    }
  };
  constexpr std::size_t kFiles = 40;
  TempFolder folder;
  for (std::size_t i = 0; i < kFiles; ++i) WriteFile(folder / NameOf(i), AudioBytes(200));
  const auto real = MakeNativeFileSystem();
  SlowReads slow(*real);
  ReadAhead::Shape shape;
  shape.window = 8;
  shape.threads = 8;
  shape.calmSteps = 4;
  shape.slowStep = std::chrono::milliseconds(1);
  shape.fromTheStart = true;
  ReadAhead readAhead(slow, kFiles, shape, PathsIn(folder));
  for (std::size_t i = 0; i < kFiles; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    EXPECT_FALSE(readAhead.Take(i).error);
  }
  EXPECT_EQ(readAhead.rests(), 0u);
}

// By default no thread is started, and nothing read, until steps are slow:
// a warm folder costs the run no thread at all, and one step slowed by the
// machine (the scheduler, a page fault) does not start eight threads.
TEST(ReadAhead, StartsOnlyOnceStepsAreSlow) {
  constexpr std::size_t kFiles = 40;
  TempFolder folder;
  for (std::size_t i = 0; i < kFiles; ++i) WriteFile(folder / NameOf(i), AudioBytes(200));
  const auto real = MakeNativeFileSystem();
  WatchingFileSystem watching(*real);
  watching.window = 8;
  // The test's own clock: only the steps meant to be slow are.
  std::atomic<std::chrono::steady_clock::time_point> now{std::chrono::steady_clock::time_point{}};
  ReadAhead::Shape shape;
  shape.window = watching.window;
  shape.slowStep = std::chrono::milliseconds(20);
  shape.clock = [&now] { return now.load(); };
  ReadAhead readAhead(watching, kFiles, shape, PathsIn(folder));
  std::size_t next = 0;
  const auto takeNotRead = [&](bool slow) {
    if (slow) now.store(now.load() + std::chrono::milliseconds(25));
    watching.taking = next;
    EXPECT_EQ(readAhead.Take(next++).error, std::errc::operation_would_block);
  };
  for (int i = 0; i < 5; ++i) takeNotRead(false);
  takeNotRead(true);
  for (int i = 0; i < 10; ++i) takeNotRead(false);
  EXPECT_TRUE(watching.reads().empty());
  // Three of eight slow: the third starts it, and the run reads that file
  // itself.
  takeNotRead(true);
  takeNotRead(false);
  takeNotRead(true);
  takeNotRead(true);
  const std::size_t started = next;
  for (; next < kFiles; ++next) {
    watching.taking = next;
    EXPECT_FALSE(readAhead.Take(next).error);
  }
  EXPECT_EQ(watching.reads().size(), kFiles - started);
  EXPECT_FALSE(watching.beyondWindow());
}

}  // namespace
}  // namespace zorvint

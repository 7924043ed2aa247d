#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "run/file_system.h"

namespace zorvint {

// What the read ahead of one file gave: its tail, or why there is none.
struct TailRead {
  std::error_code error;
  FileTail tail;
};

// Reads the tails of a run's files (FileSystem::ReadTail) a bounded window
// ahead of the run, on a few threads of its own, so that a cold device has
// many asks in flight while the run itself still takes one file at a time.
// It only ever reads: whatever changes a file stays with the run's own
// thread, and a file read ahead may have changed by the time its turn comes.
//
// On a warm cache reading ahead saves nothing, and its threads cost the run
// processor time, the kernel's locks and, to start and to end, a wait for
// the scheduler that on a busy machine takes milliseconds. So the pool
// starts its threads only once one of the run's own steps is slow, as a step
// is that waits for the device; it rests once the run has not had to wait
// for a while and its own reads in that while were all quick (the cache has
// the files), and
// starts again when steps turn slow again.
class ReadAhead {
 public:
  // Writes file index's path into path; called on the pool's threads, at
  // the same time for different files.
  using PathOf = std::function<void(std::size_t index, NativeString& path)>;

  struct Shape {
    std::size_t window = 64;   // files read ahead of the one the run is on, at most
    std::size_t threads = 8;   // at least one, at most window
    std::size_t pathRoom = 0;  // storage each path gets at the start
    // The run's steps that pass without waiting before the pool rests
    // (0: twice the window), and how long a step takes that counts as slow.
    std::size_t calmSteps = 0;
    std::chrono::microseconds slowStep{100};
    // Reads from the first file on, without waiting for a slow step: for
    // files known to be cold.
    bool fromTheStart = false;
    // Reads each file's first bytes too, where its ID3v2 tag begins, so that
    // the run's read of that tag finds them in the cache.
    bool head = false;
    // What steps and reads are timed by; the system's steady clock unless a
    // test sets its own. Called on the pool's threads too.
    std::function<std::chrono::steady_clock::time_point()> clock;
  };

  // Reads files 0 to count - 1. Giving each path its storage at the start
  // keeps reading ahead from allocating per file.
  ReadAhead(FileSystem& fileSystem, std::size_t count, Shape shape, PathOf pathOf);
  // Waits for the reads under way and stops: no file is read after it.
  ~ReadAhead();
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // File index's read: once it is done, or, while the pool rests, as
  // "not read" (an error) unless it was read before. Files are taken in
  // order, each once, starting from 0; what is returned holds until the next
  // call.
  const TailRead& Take(std::size_t index);

  // How many times the run waited, and how many times the pool went to rest:
  // for tests and measurements.
  std::size_t waits() const { return waits_; }
  std::size_t rests() const { return rests_; }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  struct Slot {
    NativeString path;
    TailRead read;
    std::atomic<std::size_t> done{kNone};  // the index whose read the slot holds
    bool reading = false;                  // under the mutex
  };

  void Work();
  bool HasRoom() const;  // under the mutex
  void Start(std::size_t from);

  FileSystem& fileSystem_;
  const std::size_t count_;
  const std::size_t window_;
  const std::size_t calmSteps_;
  const Clock::duration slowStep_;
  const std::function<Clock::time_point()> clock_;
  const std::size_t threadCount_;
  const bool head_;
  const PathOf pathOf_;
  std::unique_ptr<Slot[]> slots_;
  std::mutex mutex_;
  std::condition_variable workWaiting_, takeWaiting_;
  // Written under the mutex, read by the run's thread without it.
  std::atomic<std::size_t> next_{0};  // the next file to read
  // Written by the run's thread only.
  std::atomic<std::size_t> taken_{0};  // the file it is on; slots of files before it are free
  std::atomic<bool> resting_{true};
  std::atomic<bool> runWaits_{false};
  // Written by the threads: how many reads took as long as a slow step, and
  // how many were quicker.
  std::atomic<std::size_t> slowReads_{0}, quickReads_{0};
  // Under the mutex.
  std::size_t sleeping_ = 0;
  bool polling_ = false;
  bool stop_ = false;
  // The run's thread's own.
  Clock::time_point lastTake_;
  std::size_t calm_ = 0;          // steps since the run last waited
  std::size_t slowReadsBefore_ = 0, quickReadsBefore_ = 0;  // when calm_ last began
  std::uint32_t slowSteps_ = 0;   // while resting, one bit per recent step: slow or not
  bool started_ = false;          // whether the threads were started
  std::size_t waits_ = 0, rests_ = 0;
  TailRead notRead_;
  std::vector<std::thread> threads_;
};

// The file a run's step works on, with what was read ahead of it: reading
// its last block gives the bytes read then, as long as the file open now is
// still the version read (the same file, length and times) and nothing was
// written since; any other read, and every write, goes to the file itself.
// The version, taken as the file was opened for the step, tells as well as a
// read to its end that the file's length is as it was.
// One serves every file of a run.
class ReadAheadFile final : public OpenFile {
 public:
  void Serve(OpenFile& file, const TailRead* ahead);

  std::int64_t LengthWhenOpened() const override { return file_->LengthWhenOpened(); }
  FileVersion VersionWhenOpened() const override { return file_->VersionWhenOpened(); }
  std::error_code CurrentLength(std::int64_t& length) override { return file_->CurrentLength(length); }
  std::error_code ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::error_code ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes) override;
  std::error_code WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  std::error_code Truncate(std::int64_t length) override;
  std::error_code Close() override { return file_->Close(); }

 private:
  // Whether the bytes asked for are the block read ahead; they are copied then.
  bool Serves(std::int64_t offset, std::span<std::uint8_t> bytes) const;

  OpenFile* file_ = nullptr;
  const FileTail* tail_ = nullptr;
};

}  // namespace zorvint

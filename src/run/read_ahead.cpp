#include "run/read_ahead.h"

#include <algorithm>
#include <bit>
#include <new>
#include <system_error>

namespace zorvint {

// Waking a sleeping thread costs the waker a system call and, on a virtual
// machine, the sleeping processor's exit: more than reading ahead saves per
// file on a warm cache. So the run's thread wakes the pool only when it has
// to wait for a file anyway, or to start it again after a rest. While there
// is no room, one thread looks for it every kPoll and the others sleep; a
// thread that finds the run close behind wakes another, as when the device
// is slow.
namespace {
constexpr auto kPoll = std::chrono::microseconds(100);
// This many of the last eight steps slow start the pool, the first time too:
// on a warm cache one step in some thousands takes over 100 us by itself (the
// processor was taken away, a page was faulted in), and starting eight
// threads for it cost a warm run on tmpfs 13%. A cold device makes every
// step slow, so it loses two steps to this.
constexpr int kSlowStepsToStart = 3;
}  // namespace

ReadAhead::ReadAhead(FileSystem& fileSystem, std::size_t count, Shape shape, PathOf pathOf)
    : fileSystem_(fileSystem),
      count_(count),
      window_(std::max<std::size_t>(shape.window, 1)),
      calmSteps_(shape.calmSteps != 0 ? shape.calmSteps : 2 * window_),
      slowStep_(shape.slowStep),
      clock_(shape.clock ? std::move(shape.clock) : std::function<Clock::time_point()>(&Clock::now)),
      threadCount_(std::clamp<std::size_t>(shape.threads, 1, window_)),
      head_(shape.head),
      pathOf_(std::move(pathOf)),
      slots_(std::make_unique<Slot[]>(window_)),
      lastTake_(clock_()) {
  notRead_.error = std::make_error_code(std::errc::operation_would_block);
  for (std::size_t i = 0; i < window_; ++i) slots_[i].path.reserve(shape.pathRoom);
  threads_.reserve(threadCount_);
  if (shape.fromTheStart) Start(0);
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  workWaiting_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool ReadAhead::HasRoom() const {
  const std::size_t next = next_.load();
  return !resting_.load() && next < count_ && next < taken_.load() + window_ && !slots_[next % window_].reading;
}

void ReadAhead::Work() {
  fileSystem_.StartReadAheadThread();
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) return;
    if (!HasRoom()) {
      // Resting or past the last file, only Start or the end wakes them.
      if (!polling_ && !resting_.load() && next_.load() < count_) {
        polling_ = true;
        workWaiting_.wait_for(lock, kPoll);
        polling_ = false;
      } else {
        ++sleeping_;
        workWaiting_.wait(lock);
        --sleeping_;
      }
      continue;
    }
    const std::size_t index = next_.load();
    next_.store(index + 1);
    Slot& slot = slots_[index % window_];
    slot.reading = true;
    if (sleeping_ > 0 && HasRoom() && index + 1 - std::min(index + 1, taken_.load()) <= window_ / 4)
      workWaiting_.notify_one();
    lock.unlock();
    const Clock::time_point start = clock_();
    try {
      pathOf_(index, slot.path);
      slot.read.error = fileSystem_.ReadTail(slot.path, head_, slot.read.tail);
    } catch (const std::bad_alloc&) {
      slot.read.error = std::make_error_code(std::errc::not_enough_memory);
    }
    (clock_() - start > slowStep_ ? slowReads_ : quickReads_).fetch_add(1);
    slot.done.store(index);
    lock.lock();
    slot.reading = false;
    if (runWaits_.load()) takeWaiting_.notify_one();
  }
}

// Reading goes on from file from: the threads are started the first time,
// woken after that. A thread the system refuses to start leaves the others
// to it; without any, the pool rests for good.
void ReadAhead::Start(std::size_t from) {
  calm_ = 0;
  slowReadsBefore_ = slowReads_.load();
  quickReadsBefore_ = quickReads_.load();
  {
    const std::lock_guard lock(mutex_);
    next_.store(std::max(next_.load(), from));
    resting_.store(false);
  }
  workWaiting_.notify_all();
  if (started_) return;
  started_ = true;
  try {
    while (threads_.size() < threadCount_) threads_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    if (threads_.empty()) resting_.store(true);
  }
}

const TailRead& ReadAhead::Take(std::size_t index) {
  Slot& slot = slots_[index % window_];
  const Clock::time_point now = clock_();
  const bool slow = now - lastTake_ > slowStep_;
  lastTake_ = now;
  taken_.store(index);
  if (resting_.load()) {
    slowSteps_ = (slowSteps_ << 1 | (slow ? 1u : 0u)) & 0xFFu;
    if (std::popcount(slowSteps_) >= kSlowStepsToStart && !(started_ && threads_.empty()))
      Start(index + 1);
    return slot.done.load() == index ? slot.read : notRead_;
  }
  if (slot.done.load() != index) {
    std::unique_lock lock(mutex_);
    if (next_.load() < index) next_.store(index);
    // Waiting anyway, the run wakes every thread: the device is slow.
    workWaiting_.notify_all();
    runWaits_.store(true);
    ++waits_;
    takeWaiting_.wait(lock, [&] { return slot.done.load() == index; });
    runWaits_.store(false);
    calm_ = 0;
    slowReadsBefore_ = slowReads_.load();
    quickReadsBefore_ = quickReads_.load();
  } else if (++calm_ >= calmSteps_) {
    // Reads that waited for the device mean the run is quick only thanks to
    // them, and reads still under way may be such: the pool keeps on.
    const std::size_t slowReads = slowReads_.load(), quickReads = quickReads_.load();
    if (slowReads == slowReadsBefore_ && quickReads != quickReadsBefore_) {
      resting_.store(true);
      slowSteps_ = 0;
      ++rests_;
    }
    calm_ = 0;
    slowReadsBefore_ = slowReads;
    quickReadsBefore_ = quickReads;
  }
  return slot.read;
}

void ReadAheadFile::Serve(OpenFile& file, const TailRead* ahead) {
  file_ = &file;
  tail_ = ahead != nullptr && !ahead->error && ahead->tail.version.Known() &&
                  ahead->tail.version == file.VersionWhenOpened()
              ? &ahead->tail
              : nullptr;
}

bool ReadAheadFile::Serves(std::int64_t offset, std::span<std::uint8_t> bytes) const {
  const std::int64_t blockStart = LengthWhenOpened() - static_cast<std::int64_t>(kTagBlockSize);
  if (tail_ == nullptr || blockStart < 0 || offset != blockStart || bytes.size() != kTagBlockSize) return false;
  std::copy(tail_->block.begin(), tail_->block.end(), bytes.begin());
  return true;
}

std::error_code ReadAheadFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> bytes) {
  return Serves(offset, bytes) ? std::error_code() : file_->ReadAt(offset, bytes);
}

std::error_code ReadAheadFile::ReadToEnd(std::int64_t offset, std::span<std::uint8_t> bytes) {
  return Serves(offset, bytes) ? std::error_code() : file_->ReadToEnd(offset, bytes);
}

std::error_code ReadAheadFile::WriteAt(std::int64_t offset, std::span<const std::uint8_t> bytes) {
  tail_ = nullptr;
  return file_->WriteAt(offset, bytes);
}

std::error_code ReadAheadFile::Truncate(std::int64_t length) {
  tail_ = nullptr;
  return file_->Truncate(length);
}

}  // namespace zorvint

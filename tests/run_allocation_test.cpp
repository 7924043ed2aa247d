// Counts the heap allocations of an in-place run, through a replaced global
// operator new, so that this test has a program of its own.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "counting_sink.h"
#include "run/recode_run.h"
#include "tag_bytes.h"
#include "temp_folder.h"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// Under the sanitizers GCC 12 inlines the replaced operators into their
// callers and then takes this free for one of memory that new gave.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace zorvint {
namespace {

using namespace zorvint::testing;

// «Исполнитель - Песня NNN.mp3», long enough that no name fits a string's
// own small buffer.
std::string FileName(int index) {
  return "\xD0\x98\xD1\x81\xD0\xBF\xD0\xBE\xD0\xBB\xD0\xBD\xD0\xB8\xD1\x82\xD0\xB5\xD0\xBB\xD1\x8C - "
         "\xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F " +
         std::to_string(1000 + index) + ".mp3";
}

// The allocations of one in-place run over a fresh folder of files whose
// Russian tags all change.
std::size_t AllocationsOfARun(int files) {
  TempFolder folder;
  for (int i = 0; i < files; ++i)
    WriteFile(folder / FileName(i), Concat(AudioBytes(300), TagBlock(kPesnya1251, kVeter1251, kZvezda1251)));
  RecodeOptions options;
  options.SourceFolder = folder.path();
  CountingSink sink;
  const std::size_t before = allocations.load();
  RecodeRun(options, sink);
  const std::size_t made = allocations.load() - before;
  EXPECT_EQ(sink.rows, static_cast<std::size_t>(files));
  EXPECT_EQ(sink.runFailures + sink.fileFailures, 0u);
  return made;
}

// Buffers that grow with the folder double, so a folder twenty times the
// size costs a few more allocations, not one or more per file.
TEST(RecodeRunAllocations, NonePerFileInPlace) {
  const std::size_t few = AllocationsOfARun(10);
  const std::size_t many = AllocationsOfARun(200);
  EXPECT_LT(many, few + 40) << few << " allocations for 10 files, " << many << " for 200";
}

}  // namespace
}  // namespace zorvint

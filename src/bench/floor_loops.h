#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvint::bench {

// What the system calls alone cost for the work of an in-place run, with as
// little else as the work allows. The folder is listed once and its MP3
// files taken in the run's order (the project's own sort), since the order
// decides how far apart on the disk two files' blocks lie. Per file: open +
// fstat + pread 128, the block recoded with the project's own table, pwrite
// 128 only when that changed it, close; the path built in a buffer of its
// own and nothing allocated. Then one syncfs of the folder's file system, as
// the run flushes once at its end. Returns the files done.
std::size_t InPlaceFloor(const std::filesystem::path& folder);

// The same for copy mode, per file in the same order: open the source +
// fstat + create the copy under its final name + copy_file_range up to the
// known length + pread 128 + recode + pwrite 128 when changed + close both;
// then one syncfs of the output folder's file system.
std::size_t CopyFloor(const std::filesystem::path& source, const std::filesystem::path& output);

}  // namespace zorvint::bench

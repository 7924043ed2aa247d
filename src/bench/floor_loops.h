#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvint::bench {

// What the system calls alone cost for the work of an in-place run, per
// file: readdir + open + fstat + pread 3 + pread 128 + pwrite 128 + close,
// with the path built in a buffer of its own and nothing allocated; then one
// syncfs of the folder's file system, as the run flushes once at its end.
// The block written is the one read with its Russian letters replaced, so
// the files change as a run changes them. Returns the files done.
std::size_t InPlaceFloor(const std::filesystem::path& folder);

// The same for copy mode, per file: readdir + open the source + fstat +
// create the copy + copy_file_range + pread 3 + pread 128 + pwrite 128 +
// close both; then one syncfs of the output folder's file system.
std::size_t CopyFloor(const std::filesystem::path& source, const std::filesystem::path& output);

}  // namespace zorvint::bench

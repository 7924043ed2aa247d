#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvint {

// How many of the next files a run reads ahead by default.
inline constexpr std::size_t kReadAheadFiles = 64;

// A run's settings, taken from the window when the run starts. Folders are
// used verbatim; the run creates neither of them.
struct RecodeOptions {
  std::filesystem::path SourceFolder;
  std::filesystem::path OutputFolder;
  // Copy mode: each file is copied under its transliterated name into
  // OutputFolder and the copy is recoded. Otherwise files are recoded in place.
  bool RecodeNames = false;
  // A file without a tag gets one built from its name.
  bool TagsFromNames = false;
  // How many of the next files are read ahead of the run's own step (their
  // length and last block, by a few threads of the file layer), so that a
  // cold disk has many asks in flight; 0 reads each file only at its step.
  std::size_t ReadAheadFiles = kReadAheadFiles;
};

}  // namespace zorvint

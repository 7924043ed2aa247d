#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvint {

// A run's settings, taken from the window when the run starts. Folders are
// used verbatim; the run creates neither of them, unless told below.
struct RecodeOptions {
  std::filesystem::path SourceFolder;
  std::filesystem::path OutputFolder;
  // Copy mode: each file is copied under its transliterated name into
  // OutputFolder and the copy is recoded. Otherwise files are recoded in place.
  bool RecodeNames = false;
  // A file without a tag gets one built from its name.
  bool TagsFromNames = false;
  // Copy mode: the last OutputFoldersToMake names of OutputFolder are
  // folders the run makes where they are missing, just before the first copy
  // goes into them, so that a folder with nothing to copy leaves no empty
  // folder behind. Those above them have to exist.
  std::size_t OutputFoldersToMake = 0;
};

}  // namespace zorvint

#pragma once

#include <filesystem>

namespace zorvint {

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
  // Copy mode into a folder that is read as a source too (by a walk over a
  // tree that holds OutputFolder): its files are sources, which no copy
  // replaces. The output folder that is SourceFolder itself is known as such
  // without this.
  bool OutputHoldsSources = false;
};

}  // namespace zorvint

#pragma once

#include <cstddef>
#include <filesystem>

#include "translit/text_rules.h"

namespace zorvint {

// How many of the next files a run reads ahead by default.
inline constexpr std::size_t kReadAheadFiles = 64;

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
  // How many of the next files are read ahead of the run's own step (their
  // length and last block, by a few threads of the file layer), so that a
  // cold disk has many asks in flight; 0 reads each file only at its step.
  std::size_t ReadAheadFiles = kReadAheadFiles;
  // Reading ahead starts once files' steps are slow, as they are that wait for
  // the device; with this it starts with the first file, for files known to
  // be cold. In copy mode it starts only with this: a copy's step is slow by
  // the copying itself, which reading a file's tail ahead does not shorten.
  bool ReadAheadFromTheStart = false;
  // Copy mode into a folder that is read as a source too (by a walk over a
  // tree that holds OutputFolder): its files are sources, which no copy
  // replaces. The output folder that is SourceFolder itself is known as such
  // without this.
  bool OutputHoldsSources = false;
  // Copy mode: a copy that is there already with the source's modification
  // time and the length this run would give it is left as it is.
  bool KeepCurrentCopies = false;
  // The transliteration table, and how the tag's 8-bit text is read; the
  // window's are the defaults.
  TextRules Text = {};
  // Copy mode: the last OutputFoldersToMake names of OutputFolder are
  // folders the run makes where they are missing, just before the first copy
  // goes into them, so that a folder with nothing to copy leaves no empty
  // folder behind. Those above them have to exist.
  std::size_t OutputFoldersToMake = 0;
  // The ID3v2 tag at a file's start is romanized too, and a tag built for a
  // file without an ID3v1 tag comes from it before the name.
  bool Id3v2 = false;
};

}  // namespace zorvint

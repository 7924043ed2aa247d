#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rounds.h"

namespace zorvint::bench {

// Runs variants in rounds and prints them; returns the warm figures.
using MeasureRounds = std::function<std::vector<Timing>(const std::string& title, const std::vector<Variant>& variants,
                                                        std::size_t items, const char* itemName)>;

// zorvint-cli in place over a folder of files (its table, and its JSON,
// written to /dev/null, so printing costs what it costs) against the same run
// with a sink that keeps nothing. Returns table/null; nothing when the
// program was built without the command line.
std::optional<double> CommandLineToNullSink(const std::filesystem::path& folder, std::size_t files,
                                            std::size_t fileSize, const MeasureRounds& measure);

// zorvint-cli --update --copy-to into an empty folder (the first run, which
// copies every file) against the same run once more over the copies it made
// (which copies nothing), on files of copy mode's size. Returns second/first.
std::optional<double> UpdateSecondRunToFirst(const std::filesystem::path& folder, std::size_t files,
                                             std::size_t fileSize, const MeasureRounds& measure);

// zorvint-cli --id3v2 in place over files with a 2 KiB ID3v2 tag each
// against the same run without --id3v2. Returns id3v2/without.
std::optional<double> Id3v2InPlaceToId3v1Only(const std::filesystem::path& folder, std::size_t files,
                                              std::size_t fileSize, const MeasureRounds& measure);

}  // namespace zorvint::bench

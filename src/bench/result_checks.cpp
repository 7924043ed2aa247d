/*
 * Turns incomplete benchmark work into exceptions, judging it by a run's counters, by the tags
 * still original in the corpus or by the copies in an output folder. A check that passes returns
 * silently.
 */
#include "result_checks.h"

#include <algorithm>
#include <stdexcept>

namespace zorvint::bench {

namespace fs = std::filesystem;

void CheckRun(const testing::CountingSink& sink, std::size_t files) {
  if (sink.runFailures != 0 || sink.fileFailures != 0 || sink.rows != files)
    throw std::runtime_error("the run did not recode every file: " + std::to_string(sink.rows) + " rows, " +
                             std::to_string(sink.fileFailures) + " failed files, " +
                             std::to_string(sink.runFailures) + " failed runs");
}

void CheckRecodedInPlace(const Corpus& corpus, const std::string& who) {
  if (const std::size_t left = corpus.FilesWithOriginalTag(); left != 0)
    throw std::runtime_error(who + " left " + std::to_string(left) + " files unchanged");
}

void CheckCopies(const fs::path& output, std::size_t files, std::size_t size, bool recoded, const std::string& who) {
  std::size_t found = 0;
  for (const auto& entry : fs::directory_iterator(output)) {
    const fs::path& file = entry.path();
    // A name with a leading dot counts as a leftover, not a copy, and fails before its size or tag
    // is looked at.
    if (file.filename().native().front() == '.') throw std::runtime_error(who + " left " + file.string());
    if (entry.file_size() != size) throw std::runtime_error(who + " made a copy of the wrong size: " + file.string());
    const TagBlockBytes tag = ReadLastBlock(file, size);
    const bool russian = std::any_of(tag.begin(), tag.end(), [](std::uint8_t byte) { return byte >= 0xC0; });
    // The two flags must differ: with recoded true a single byte from 0xC0 up fails, and with
    // recoded false a tag without one fails.
    if (russian == recoded) throw std::runtime_error(who + " left a copy with the wrong tag: " + file.string());
    ++found;
  }
  // Catches missing and extra files alike; an empty folder passes only when files is 0.
  if (found != files) throw std::runtime_error(who + " made " + std::to_string(found) + " copies");
}

}  // namespace zorvint::bench

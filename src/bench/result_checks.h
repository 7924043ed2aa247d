#pragma once

// What the untimed step after each round checks, so that a round that did
// less work is never taken for a fast one. Each throws when the work was not
// done; who names the variant in the message.

#include <cstddef>
#include <filesystem>
#include <string>

#include "corpus.h"
#include "counting_sink.h"

namespace zorvint::bench {

// Every file gave a row, none failed, and the run started.
void CheckRun(const testing::CountingSink& sink, std::size_t files);

// No file of the corpus still carries its original tag.
void CheckRecodedInPlace(const Corpus& corpus, const std::string& who);

// The copies in the output folder: as many as sources, each of the source's
// size, and with or without Russian letters left in its tag (bytes from 0xC0
// up in Windows-1251).
void CheckCopies(const std::filesystem::path& output, std::size_t files, std::size_t size, bool recoded,
                 const std::string& who);

}  // namespace zorvint::bench

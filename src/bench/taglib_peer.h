#pragma once

#include <cstddef>
#include <filesystem>

namespace zorvint::bench {

// The in-place run as a program built on TagLib would do it: each MP3 file
// opened as TagLib's MPEG file without audio properties, its ID3v1 text read
// as Windows-1251, transliterated by ЗОРВИНТ and saved as ID3v1 only, other
// tags neither stripped nor copied. Returns the files saved.
std::size_t TagLibRecodeFolder(const std::filesystem::path& folder);

}  // namespace zorvint::bench

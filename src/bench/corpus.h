#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace zorvint::bench {

using TagBlockBytes = std::array<std::uint8_t, 128>;

// The Windows-1251 ID3v1 block that file number index of a corpus carries:
// Russian title, artist, album and comment, so recoding changes every one.
TagBlockBytes OriginalTag(std::size_t index);

// The name of file number index: «Исполнитель NN - Песня NNNNN.mp3».
std::string CorpusFileName(std::size_t index);

// A folder of MP3-like files of one size: MPEG frame headers where a tag
// reader looks for them, then the file's original tag in the last 128 bytes.
class Corpus {
 public:
  Corpus(std::filesystem::path folder, std::size_t files, std::size_t fileSize);

  const std::filesystem::path& folder() const { return folder_; }
  std::size_t files() const { return names_.size(); }
  std::size_t fileSize() const { return fileSize_; }
  const std::vector<std::string>& names() const { return names_; }
  std::filesystem::path path(std::size_t index) const { return folder_ / names_[index]; }

  // Puts every file's original tag back, so the next round has the same work.
  void RestoreTags() const;
  // How many files still carry their original tag.
  std::size_t FilesWithOriginalTag() const;

 private:
  std::filesystem::path folder_;
  std::size_t fileSize_;
  std::vector<std::string> names_;
};

// Throws std::system_error naming the operation and the path.
[[noreturn]] void ThrowSystemError(const std::string& what, const std::filesystem::path& path);

// The last 128 bytes of a file of the given size.
TagBlockBytes ReadLastBlock(const std::filesystem::path& file, std::size_t size);

}  // namespace zorvint::bench

/*
 * Builds a folder of artificial MP3 files for the benchmarks, each a run of frame headers followed
 * by a 128-byte tag. Names and tags depend only on a file's index, so nothing has to be remembered
 * to restore or compare them. OriginalTag is the common source: the constructor writes it,
 * RestoreTags writes it again after a run, and FilesWithOriginalTag compares against it. System
 * calls that fail end in an exception naming the file.
 */
#include "corpus.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "translit/encoding.h"

namespace zorvint::bench {
namespace {

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, no padding: a frame is 417 bytes.
// With a valid frame at the start TagLib stops looking for an ID3v2 tag at
// once, as it does with real MP3 files.
constexpr std::array<std::uint8_t, 4> kFrameHeader = {0xFF, 0xFB, 0x90, 0x64};
// 144 * 128000 / 44100 is 417.96, rounded down because there is no padding byte.
constexpr std::size_t kFrameLength = 417;

constexpr const char32_t* kArtists[] = {U"Кино", U"Аквариум", U"Ария", U"Машина времени", U"Сплин",
                                        U"Чайф", U"Наутилус Помпилиус", U"ДДТ"};
constexpr const char32_t* kAlbums[] = {U"Группа крови", U"Радио Африка", U"Герой асфальта",
                                       U"Реки и мосты", U"Гранатовый альбом"};

// Text longer than the field is cut at width; after shorter text the block's zeros remain. "Кино"
// in a field of 30 takes 4 bytes and leaves 26 zeros.
void PutField(TagBlockBytes& block, std::size_t offset, std::size_t width, const Text& text) {
  const std::string bytes = EncodeCp1251(text);
  std::copy_n(bytes.begin(), std::min(width, bytes.size()), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Pads on the left but never cuts: Number(7, 5) is 00007, while 123456 keeps its six digits.
Text Number(std::size_t value, std::size_t digits) {
  std::string text = std::to_string(value);
  if (text.size() < digits) text.insert(0, digits - text.size(), '0');
  return Text(text.begin(), text.end());
}

std::vector<std::uint8_t> AudioPart(std::size_t size) {
  std::vector<std::uint8_t> audio(size, 0);
  // A header is written only where all four of its bytes fit. With a size of 1000 they start at 0,
  // 417 and 834, and the last frame is incomplete.
  for (std::size_t at = 0; at + kFrameHeader.size() <= size; at += kFrameLength)
    std::copy(kFrameHeader.begin(), kFrameHeader.end(), audio.begin() + static_cast<std::ptrdiff_t>(at));
  return audio;
}

void WriteAll(int descriptor, const std::uint8_t* bytes, std::size_t size, off_t offset,
              const std::filesystem::path& path) {
  // pwrite may take fewer bytes than asked, so pointer, size and offset advance together and the
  // next pass goes on from there.
  while (size > 0) {
    const ssize_t count = ::pwrite(descriptor, bytes, size, offset);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) ThrowSystemError("cannot write", path);
    bytes += count;
    size -= static_cast<std::size_t>(count);
    offset += count;
  }
}

}  // namespace

void ThrowSystemError(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Index 7 gives title number 00007, artist 7 % 8 = 7 (ДДТ), album 7 % 5 = 2 (Герой асфальта) and
// year 1987. The year stays within 1980 to 1999 and so fills its four bytes exactly.
TagBlockBytes OriginalTag(std::size_t index) {
  TagBlockBytes block{};
  PutField(block, 0, 3, U"TAG");
  PutField(block, 3, 30, U"Песня номер " + Number(index, 5));
  PutField(block, 33, 30, kArtists[index % std::size(kArtists)]);
  PutField(block, 63, 30, kAlbums[index % std::size(kAlbums)]);
  PutField(block, 93, 4, U"19" + Number(80 + index % 20, 2));
  PutField(block, 97, 30, U"Записано в Ленинграде");
  block[127] = 17;  // Rock
  return block;
}

// The artist number repeats after 100 files, so the song number keeps names distinct: index 123
// gives 23 and 00123.
std::string CorpusFileName(std::size_t index) {
  return EncodeUtf8(U"Исполнитель " + Number(index % 100, 2) + U" - Песня " + Number(index, 5) + U".mp3");
}

Corpus::Corpus(std::filesystem::path folder, std::size_t files, std::size_t fileSize)
    : folder_(std::move(folder)), fileSize_(fileSize) {
  std::filesystem::create_directories(folder_);
  // fileSize must be at least 128, since the unsigned subtraction would wrap around below that.
  const std::vector<std::uint8_t> audio = AudioPart(fileSize - 128);
  names_.reserve(files);
  for (std::size_t index = 0; index < files; ++index) {
    names_.push_back(CorpusFileName(index));
    const auto file = path(index);
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) ThrowSystemError("cannot create", file);
    const TagBlockBytes tag = OriginalTag(index);
    WriteAll(descriptor, audio.data(), audio.size(), 0, file);
    WriteAll(descriptor, tag.data(), tag.size(), static_cast<off_t>(audio.size()), file);
    if (::close(descriptor) != 0) ThrowSystemError("cannot close", file);
  }
}

void Corpus::RestoreTags() const {
  for (std::size_t index = 0; index < files(); ++index) {
    const auto file = path(index);
    // Opened without O_TRUNC, so the audio stays and only the last 128 bytes are replaced. The
    // offset comes from fileSize_, so this relies on runs leaving the file's length as it was.
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0) ThrowSystemError("cannot open", file);
    const TagBlockBytes tag = OriginalTag(index);
    WriteAll(descriptor, tag.data(), tag.size(), static_cast<off_t>(fileSize_ - tag.size()), file);
    if (::close(descriptor) != 0) ThrowSystemError("cannot close", file);
  }
}

// Zero means that every file's tag was changed, which is what the benchmarks check after a run in
// place.
std::size_t Corpus::FilesWithOriginalTag() const {
  std::size_t count = 0;
  for (std::size_t index = 0; index < files(); ++index) {
    if (ReadLastBlock(path(index), fileSize_) == OriginalTag(index)) ++count;
  }
  return count;
}

TagBlockBytes ReadLastBlock(const std::filesystem::path& file, std::size_t size) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) ThrowSystemError("cannot open", file);
  TagBlockBytes tag{};
  // The position follows from the size passed in, not from the file's real length.
  const ssize_t got = ::pread(descriptor, tag.data(), tag.size(), static_cast<off_t>(size - tag.size()));
  ::close(descriptor);
  if (got != static_cast<ssize_t>(tag.size())) ThrowSystemError("cannot read", file);
  return tag;
}

}  // namespace zorvint::bench

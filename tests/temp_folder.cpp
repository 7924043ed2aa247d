/*
 * Makes a scratch folder that lives as long as its TempFolder object, and the bytes to fill it
 * with. TagBlock, AudioBytes and Concat build file contents in memory, WriteFile and ReadFile move
 * them whole to and from disk and throw on failure, and ModificationTime and FolderNames show the
 * state of the folder afterwards.
 */
#include "temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace zorvint::testing {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = fs::temp_directory_path() / ("zorvint-test-" + std::to_string(random()));
    // False means that a folder of this name is already there, so another number is tried; other
    // failures throw from here.
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  // A destructor must not throw, so the calls below report into error codes instead.
  std::error_code ignored;
  // Files made unwritable by a test are removable once their folder is.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
  // Windows removes no read-only file, whatever its folder allows; the write
  // permission is that mark.
  fs::recursive_directory_iterator entry(path_, ignored);
  for (std::error_code failed; !failed && entry != fs::recursive_directory_iterator(); entry.increment(failed))
    fs::permissions(entry->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
  fs::remove_all(path_, ignored);
}

fs::path TempFolder::operator/(const std::string& utf8Name) const {
  // The u8string marks the bytes as UTF-8; a plain string would be read in the system's code page
  // on Windows.
  return path_ / std::u8string(utf8Name.begin(), utf8Name.end());
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failure to open, write or flush leaves the stream failed, so this one check catches all
  // three.
  if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
}

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes AudioBytes(std::size_t size) {
  Bytes bytes(size);
  // Values run from 0x80 to 0xBC and start again at i = 61, so no byte is ASCII and "TAG" cannot
  // turn up inside the audio.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(0x80 + i % 61);
  return bytes;
}

namespace {
// Text longer than the field is cut at width; shorter text leaves the block's zeros after it.
void Put(Bytes& block, std::size_t offset, std::size_t width, const std::string& text) {
  for (std::size_t i = 0; i < width && i < text.size(); ++i) block[offset + i] = static_cast<std::uint8_t>(text[i]);
}
}  // namespace

Bytes TagBlock(const std::string& title, const std::string& artist, const std::string& album,
               const std::string& year, const std::string& comment, std::uint8_t genre) {
  // The ID3v1 layout: 3 + 3 × 30 + 4 + 30 + 1 = 128 bytes.
  Bytes block(128, 0);
  Put(block, 0, 3, "TAG");
  Put(block, 3, 30, title);
  Put(block, 33, 30, artist);
  Put(block, 63, 30, album);
  Put(block, 93, 4, year);
  Put(block, 97, 30, comment);
  block[127] = genre;
  return block;
}

Bytes Concat(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::int64_t ModificationTime(const fs::path& file) {
#ifdef _WIN32
  WIN32_FILE_ATTRIBUTE_DATA data;
  // The unit differs by platform, 100 ns ticks here and nanoseconds below, so a time compares only
  // with others from the same system.
  if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return -1;
  return static_cast<std::int64_t>((std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                   data.ftLastWriteTime.dwLowDateTime);
#else
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return -1;
  return std::int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec;
#endif
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Directory order is unspecified; sorted names can be compared as a whole list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zorvint::testing

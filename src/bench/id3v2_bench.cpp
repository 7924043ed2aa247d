// zorvint-cli --id3v2 in place over files that carry an ID3v2 tag at their
// start, against the same run without --id3v2: what reading and rewriting
// the ID3v2 tag adds per file.

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "cli/cli_program.h"
#include "cli_bench.h"
#include "corpus.h"
#include "translit/encoding.h"

namespace zorvint::bench {
namespace {

constexpr std::size_t kId3v2Size = 2048;

// Writes value as four bytes of seven bits, highest first, over bytes that are already there. The
// 2038 stored for a 2048-byte tag is 15 * 128 + 118, so the bytes are 0, 0, 15, 118. Values from
// 2^28 on would lose their top bits.
void PutSyncsafe(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>((value >> (7 * (3 - i))) & 0x7F);
}

// Appends one frame; id must have four characters. The size counts the encoding byte but not the
// ten header bytes, and version 2.3 stores it as a plain big-endian number: 1013 bytes of text
// give 1014, written as 0, 0, 3, 246.
void PutFrame(std::vector<std::uint8_t>& tag, const char* id, const std::string& text) {
  const auto size = static_cast<std::uint32_t>(text.size() + 1);
  tag.insert(tag.end(), id, id + 4);
  for (int shift = 24; shift >= 0; shift -= 8) tag.push_back(static_cast<std::uint8_t>(size >> shift));
  tag.insert(tag.end(), {0, 0, 0});  // flags, then encoding 0
  tag.insert(tag.end(), text.begin(), text.end());
}

// A 2.3 tag of kId3v2Size bytes: Windows-1251 title, artist and album
// labelled ISO-8859-1, as Russian collections often have them, a picture of
// about a kilobyte, and padding. Romanized, it fits in its room.
std::vector<std::uint8_t> Id3v2Tag(std::size_t index) {
  std::vector<std::uint8_t> tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  const TagBlockBytes v1 = OriginalTag(index);
  const auto field = [&](std::size_t offset) {
    std::string text(v1.begin() + static_cast<std::ptrdiff_t>(offset), v1.begin() + static_cast<std::ptrdiff_t>(offset + 30));
    // A field shorter than 30 bytes ends at its first zero. A full one has no zero, and find's
    // npos then keeps the whole text.
    return text.substr(0, text.find('\0'));
  };
  PutFrame(tag, "TIT2", field(3));
  PutFrame(tag, "TPE1", field(33));
  PutFrame(tag, "TALB", field(63));
  // The length 13 is given because the literal holds zeros, at which the string would otherwise
  // end. After the encoding byte come the MIME type with its zero, picture type 3, an empty
  // description and the picture's bytes.
  PutFrame(tag, "APIC", std::string("image/jpeg\0\3\0", 13) + std::string(1000, '\xAB'));
  // The frames take at most 10 + 3 * 41 + 1024 = 1157 bytes, so this adds padding and never cuts a
  // frame.
  tag.resize(kId3v2Size, 0);
  // The header's size field leaves out the ten bytes of the header itself.
  PutSyncsafe(tag, 6, static_cast<std::uint32_t>(kId3v2Size - 10));
  return tag;
}

// Overwrites the start of an existing file: without O_TRUNC the bytes after the tag, the ID3v1
// block among them, stay as they are.
void WriteAt(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (descriptor < 0) ThrowSystemError("cannot open", path);
  const bool written = ::pwrite(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  ::close(descriptor);
  if (!written) ThrowSystemError("cannot write", path);
}

std::vector<std::uint8_t> ReadStart(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes(kId3v2Size);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace

std::optional<double> Id3v2InPlaceToId3v1Only(const std::filesystem::path& folder, std::size_t files,
                                              std::size_t fileSize, const MeasureRounds& measure) {
  // Keeps the tag at the start well apart from the 128-byte block at the end, so that restoring
  // one cannot overwrite the other.
  if (fileSize < kId3v2Size + 1024) throw std::runtime_error("the files are too small for a 2 KiB ID3v2 tag");
  const Corpus corpus(folder, files, fileSize);
  std::vector<std::vector<std::uint8_t>> tags;
  for (std::size_t i = 0; i < corpus.files(); ++i) tags.push_back(Id3v2Tag(i));
  const auto restore = [&] {
    corpus.RestoreTags();
    for (std::size_t i = 0; i < corpus.files(); ++i) WriteAt(corpus.path(i), tags[i]);
  };
  const std::string source = corpus.folder().string();
  int exitCode = -1;
  const auto run = [&](std::vector<std::string> arguments) {
    // The arguments are copied into the closure because the parameter is gone when the round runs.
    // The exit code goes by reference to the variable that the check reads afterwards; it starts
    // at -1, so a check without a run fails.
    return [&, arguments] {
      std::ofstream out("/dev/null"), err("/dev/null");
      Console console{out, err};
      const auto fileSystem = MakeNativeFileSystem();
      exitCode = RunCommandLine(arguments, console, *fileSystem);
    };
  };
  const auto check = [&](const char* name, bool id3v2) {
    return [&, name, id3v2] {
      if (exitCode != 0) throw std::runtime_error(std::string(name) + " ended with " + std::to_string(exitCode));
      if (corpus.FilesWithOriginalTag() != 0) throw std::runtime_error(std::string(name) + " left ID3v1 tags");
      // Compares "the tag changed" with "the tag should have changed". With --id3v2 an unchanged
      // tag throws; without it a changed one does. So the baseline is proved to have left the
      // ID3v2 tag alone.
      for (std::size_t i = 0; i < corpus.files(); ++i)
        if ((ReadStart(corpus.path(i)) != tags[i]) != id3v2)
          throw std::runtime_error(std::string(name) + (id3v2 ? " left an ID3v2 tag" : " changed an ID3v2 tag"));
    };
  };
  const std::vector<Variant> variants = {
      {"zorvint-cli --id3v2", restore, run({"zorvint-cli", "--id3v2", source}), check("--id3v2", true)},
      {"zorvint-cli (ID3v1 only)", restore, run({"zorvint-cli", source}), check("without --id3v2", false)},
  };
  const auto timings = measure("the ID3v2 tag too, in place, " + std::to_string(corpus.files()) + " files",
                               variants, corpus.files(), "file");
  std::filesystem::remove_all(corpus.folder());
  // Variant 0 over variant 1: a result of 1.30 means that handling the ID3v2 tag makes the run
  // take 30 percent longer.
  return Ratio(timings[0], timings[1]);
}

}  // namespace zorvint::bench

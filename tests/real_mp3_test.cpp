// A run over a real MP3 file: encoded by lame, tagged in Windows-1251 by
// TagLib, and read back by TagLib after the run.

#include <gtest/gtest.h>
#include <taglib/mpegfile.h>

#include <cmath>
#include <cstdlib>

#include "recording_sink.h"
#include "run/recode_run.h"
#include "taglib_cp1251/string_handler.h"
#include "temp_folder.h"

namespace zorvint {
namespace {

using namespace zorvint::testing;
namespace fs = std::filesystem;

// Half a second of a 440 Hz tone as 16-bit mono PCM in a WAV file.
void WriteToneWav(const fs::path& file) {
  // Half a second at 44100 Hz is 22050 samples, and at two bytes a sample that makes 44100 bytes
  // of data.
  constexpr std::uint32_t kRate = 44100, kSamples = kRate / 2;
  Bytes wav;
  // RIFF numbers are little-endian, so the low byte goes first whatever the host's byte order.
  auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto put16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) wav.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto putText = [&](std::string_view text) { for (char c : text) wav.push_back(static_cast<std::uint8_t>(c)); };
  // The RIFF size leaves out its own eight bytes: 36 bytes of remaining headers plus 44100 of
  // samples give 44136.
  putText("RIFF"); put32(36 + kSamples * 2); putText("WAVE");
  putText("fmt "); put32(16); put16(1); put16(1); put32(kRate); put32(kRate * 2); put16(2); put16(16);
  putText("data"); put32(kSamples * 2);
  // The sine goes below zero, and converting a negative double straight to an unsigned type is
  // undefined, hence the step through int16_t.
  for (std::uint32_t i = 0; i < kSamples; ++i)
    put16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate))));
  WriteFile(file, wav);
}

TEST(RealMp3, ATagWrittenByTagLibIsRecodedAndReadBackByTagLib) {
  TempFolder folder;
  const fs::path wav = folder / "tone.wav";
  const fs::path mp3 = folder / "\xD0\x92\xD0\xB5\xD1\x82\xD0\xB5\xD1\x80 - \xD0\x9F\xD0\xB5\xD1\x81\xD0\xBD\xD1\x8F.mp3";
  WriteToneWav(wav);
  // The quotes keep the spaces around the hyphen in the MP3's name from splitting it into several
  // arguments.
  const std::string command = "lame --quiet -b 64 '" + wav.string() + "' '" + mp3.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  fs::remove(wav);

  Cp1251StringHandler handler;
  // TagLib keeps this pointer in a static, so the handler has to outlive the tag work below, the
  // read after the run included.
  TagLib::ID3v1::Tag::setStringHandler(&handler);
  {
    // The inner scope closes the file before its bytes are read. The false skips reading the audio
    // properties.
    TagLib::MPEG::File file(mp3.c_str(), false);
    ASSERT_TRUE(file.isValid());
    auto* tag = file.ID3v1Tag(true);
    tag->setTitle(TagLib::String("Песня", TagLib::String::UTF8));
    tag->setArtist(TagLib::String("Ветер", TagLib::String::UTF8));
    tag->setAlbum(TagLib::String("Щит и меч", TagLib::String::UTF8));
    tag->setYear(1998);
    ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone, TagLib::ID3v2::v4,
                          TagLib::File::DoNotDuplicate));
  }
  const Bytes before = ReadFile(mp3);
  ASSERT_GT(before.size(), 1000u);
  // An ID3v1 tag is the last 128 bytes of a file and begins with TAG.
  ASSERT_EQ(std::string(before.end() - 128, before.end() - 125), "TAG");

  RecordingSink sink;
  RecodeRun({folder.path(), {}, false, true}, sink);

  ASSERT_EQ(sink.rows.size(), 1u);
  const Bytes after = ReadFile(mp3);
  ASSERT_EQ(after.size(), before.size());
  // The run may change the closing 128 bytes and nothing ahead of them.
  EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));
  {
    TagLib::MPEG::File file(mp3.c_str(), false);
    ASSERT_TRUE(file.isValid());
    auto* tag = file.ID3v1Tag(false);
    ASSERT_NE(tag, nullptr);
    // The true asks for UTF-8.
    EXPECT_EQ(tag->title().to8Bit(true), "Pesnya");
    EXPECT_EQ(tag->artist().to8Bit(true), "Veter");
    EXPECT_EQ(tag->album().to8Bit(true), "Sh'it i mech");
    EXPECT_EQ(tag->year(), 1998u);
  }
  // Takes the pointer back before the handler goes out of scope.
  TagLib::ID3v1::Tag::setStringHandler(nullptr);
}

}  // namespace
}  // namespace zorvint

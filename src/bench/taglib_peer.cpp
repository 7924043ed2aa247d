/*
 * Recodes the ID3v1 tags of a folder's MP3 files through TagLib. The string handler is installed
 * first, because TagLib uses it to turn ID3v1 bytes into text and back; then each file is opened,
 * its four text fields are transliterated and the tag is saved. The first file that fails ends the
 * run with an exception.
 */
#include "taglib_peer.h"

#include <dirent.h>

#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "corpus.h"
#include "taglib_cp1251/string_handler.h"
#include "translit/encoding.h"
#include "translit/transliterate.h"

namespace zorvint::bench {
namespace {

// Passes through UTF-8 both ways to bridge the two string types. Text that doesn't decode becomes
// an empty field.
TagLib::String Transliterate(const TagLib::String& text) {
  const Text characters = DecodeUtf8(text.to8Bit(true)).value_or(Text{});
  return TagLib::String(EncodeUtf8(ЗОРВИНТ(characters)), TagLib::String::UTF8);
}

bool RecodeFile(const std::string& path) {
  TagLib::MPEG::File file(path.c_str(), /*readProperties=*/false);
  if (!file.isValid()) return false;
  TagLib::ID3v1::Tag* tag = file.ID3v1Tag(/*create=*/false);
  // Without create, a missing ID3v1 tag gives null and counts as a failure.
  if (tag == nullptr) return false;
  tag->setTitle(Transliterate(tag->title()));
  tag->setArtist(Transliterate(tag->artist()));
  tag->setAlbum(Transliterate(tag->album()));
  tag->setComment(Transliterate(tag->comment()));
  return file.save(TagLib::MPEG::File::ID3v1, TagLib::File::StripNone, TagLib::ID3v2::v4,
                   TagLib::File::DoNotDuplicate);
}

}  // namespace

std::size_t TagLibRecodeFolder(const std::filesystem::path& folder) {
  // TagLib keeps one handler for all ID3v1 tags and does not take ownership.
  static const Cp1251StringHandler handler;
  // The pointer stays set after this function returns, hence the static handler.
  TagLib::ID3v1::Tag::setStringHandler(&handler);

  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) ThrowSystemError("cannot list", folder);
  const std::string prefix = folder.native() + '/';
  std::size_t saved = 0;
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    // Also skips the entries for the folder itself and its parent. The suffix is case-sensitive,
    // so a name ending in .MP3 is passed over.
    if (name.front() == '.' || !name.ends_with(".mp3")) continue;
    if (!RecodeFile(prefix + entry->d_name)) {
      ::closedir(directory);
      throw std::runtime_error("TagLib could not recode " + prefix + entry->d_name);
    }
    ++saved;
  }
  ::closedir(directory);
  return saved;
}

}  // namespace zorvint::bench

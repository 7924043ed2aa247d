#pragma once

// Lets TagLib read and write ID3v1 text as Windows-1251, through the
// program's own conversions: how the real-MP3 test and the benchmark's
// TagLib peer read and write the tags they compare with the run's.

#include <taglib/id3v1tag.h>
#include <taglib/tbytevector.h>
#include <taglib/tstring.h>

#include <string>

#include "translit/encoding.h"

namespace zorvint {

class Cp1251StringHandler final : public TagLib::ID3v1::StringHandler {
 public:
  TagLib::String parse(const TagLib::ByteVector& data) const override {
    const Text text = DecodeCp1251(std::string_view(data.data(), data.size()));
    const auto end = text.find(U'\0');
    // Trimmed as TagLib's own Latin-1 handler trims.
    return TagLib::String(EncodeUtf8(text.substr(0, end)), TagLib::String::UTF8).stripWhiteSpace();
  }
  TagLib::ByteVector render(const TagLib::String& text) const override {
    const auto bytes = EncodeCp1251(DecodeUtf8(text.to8Bit(true)).value_or(Text{}));
    return TagLib::ByteVector(bytes.data(), static_cast<unsigned int>(bytes.size()));
  }
};

}  // namespace zorvint

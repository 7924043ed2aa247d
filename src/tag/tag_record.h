#pragma once

#include <cstddef>
#include <cstdint>

#include "translit/text.h"

namespace zorvint {

// ID3v1: "TAG" title[30] artist[30] album[30] year[4] comment[30] genre[1]
inline constexpr std::size_t kTagBlockSize = 128;
inline constexpr std::size_t kMarkerWidth = 3;
inline constexpr std::size_t kTextWidth = 30;
inline constexpr std::size_t kYearWidth = 4;
// Genre 0 is "Blues" to every player; 255 is no genre at all.
inline constexpr std::uint8_t kNoGenre = 255;

// The tag block in memory. Each character of a text field stands for one
// byte of the block, so the fields keep their widths; filler (spaces or
// code 0) is part of the text.
struct TagRecord {
  Text Marker = Text(kMarkerWidth, U' ');
  Text Title = Text(kTextWidth, U' ');
  Text Artist = Text(kTextWidth, U' ');
  Text Album = Text(kTextWidth, U' ');
  Text Year = Text(kYearWidth, U' ');
  Text Comment = Text(kTextWidth, U' ');
  std::uint8_t Genre = 0;

  friend bool operator==(const TagRecord&, const TagRecord&) = default;
};

enum class TagField : unsigned { Title = 1, Artist = 2, Album = 4, Year = 8, Comment = 16 };

// A set of the tag's text fields.
class TagFields {
 public:
  void Add(TagField field) { bits_ |= static_cast<unsigned>(field); }
  bool Has(TagField field) const { return (bits_ & static_cast<unsigned>(field)) != 0; }
  bool empty() const { return bits_ == 0; }
  friend bool operator==(const TagFields&, const TagFields&) = default;

 private:
  unsigned bits_ = 0;
};

}  // namespace zorvint

#pragma once

// The contents of one ID3v2 text or comment frame, romanized.

#include <cstdint>
#include <span>
#include <vector>

#include "translit/text.h"
#include "translit/text_rules.h"

namespace zorvint::id3v2 {

enum class FrameKind {
  Text,      // T??? (T?? in 2.2): encoding, strings
  UserText,  // TXXX (TXX): encoding, description, strings
  Comment,   // COMM (COM): encoding, language[3], description, strings
  Other,
};

FrameKind KindOfFrame(std::string_view id);

enum class FrameRecoding { Unchanged, Changed, Unreadable };

// Encoding 0 is read as Windows-1251 (or as rules say) and changed on its
// bytes, letter by letter; UTF-16 and UTF-8 text is decoded, romanized and written in
// encoding 0 when all the frame then holds is ASCII, else in its own
// encoding. The description and language stay. data is the frame's content
// without flags' extra bytes; out gets the new content, values the
// romanized strings (a closing empty one left out).
// rules: the table, and how encoding 0 is read (Auto: by GuessEncoding on
// the frame's strings); the defaults are the window's.
FrameRecoding RecodeTextFrame(FrameKind kind, std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out,
                              std::vector<Text>& values, TextRules rules = {});

}  // namespace zorvint::id3v2

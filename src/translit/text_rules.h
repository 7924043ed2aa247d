#pragma once

// Which transliteration table, and how the 8-bit bytes of a tag are read.

#include <optional>
#include <string_view>

namespace zorvint {

enum class Scheme {
  Zorvint,  // the window's table: «Жара» → «Gara», «Щука» → «Sh'uka»
  Icao,     // the passports' (ICAO Doc 9303): «Жара» → «Zhara», «Щука» → «Shchuka»
};

enum class TagEncoding {
  Cp1251,
  Koi8r,
  Cp866,
  Utf8,
  Auto,   // decided per tag (DetectTagEncoding)
  Ascii,  // only as a result: a tag without a byte above 0x7F
};

struct TextRules {
  Scheme scheme = Scheme::Zorvint;
  TagEncoding encoding = TagEncoding::Cp1251;
};

// The names the command line and the JSON output use: "zorvint", "icao";
// "cp1251", "koi8-r", "cp866", "utf-8", "auto", "ascii".
std::string_view SchemeName(Scheme scheme);
std::string_view EncodingName(TagEncoding encoding);
std::optional<Scheme> SchemeNamed(std::string_view name);
// Every name but "ascii", which is no choice.
std::optional<TagEncoding> EncodingNamed(std::string_view name);

}  // namespace zorvint

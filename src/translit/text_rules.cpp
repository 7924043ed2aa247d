/*
 * Turns schemes and encodings into their names and back by searching two constant tables, so both
 * directions share one spelling.
 */
#include "translit/text_rules.h"

#include <array>
#include <utility>

namespace zorvint {
namespace {

// The row count is written out: raising it without adding a row would leave an entry with an empty
// name.
constexpr std::array<std::pair<Scheme, std::string_view>, 2> kSchemes = {{
    {Scheme::Zorvint, "zorvint"},
    {Scheme::Icao, "icao"},
}};
constexpr std::array<std::pair<TagEncoding, std::string_view>, 6> kEncodings = {{
    {TagEncoding::Cp1251, "cp1251"},
    {TagEncoding::Koi8r, "koi8-r"},
    {TagEncoding::Cp866, "cp866"},
    {TagEncoding::Utf8, "utf-8"},
    {TagEncoding::Auto, "auto"},
    {TagEncoding::Ascii, "ascii"},
}};

}  // namespace

// The view points into a string literal, so it stays valid for the whole run.
std::string_view SchemeName(Scheme scheme) {
  for (const auto& [value, name] : kSchemes)
    if (value == scheme) return name;
  return {};
}

std::string_view EncodingName(TagEncoding encoding) {
  for (const auto& [value, name] : kEncodings)
    if (value == encoding) return name;
  return {};
}

std::optional<Scheme> SchemeNamed(std::string_view name) {
  for (const auto& [value, known] : kSchemes)
    if (known == name) return value;
  return std::nullopt;
}

std::optional<TagEncoding> EncodingNamed(std::string_view name) {
  // "ascii" has a row for EncodingName to find, but here it falls through to nullopt. The match is
  // exact: "CP1251" finds nothing.
  for (const auto& [value, known] : kEncodings)
    if (known == name && value != TagEncoding::Ascii) return value;
  return std::nullopt;
}

}  // namespace zorvint

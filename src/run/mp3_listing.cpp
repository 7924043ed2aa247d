#include "run/mp3_listing.h"

#include <algorithm>

#include "run/file_system.h"

namespace zorvint {
namespace {

// Simple case folding for the letters that matter in names here: Latin,
// Russian and the other letters of the Cyrillic block.
char32_t FoldCase(char32_t character) {
  if (character >= U'A' && character <= U'Z') return character + (U'a' - U'A');
  if (character >= 0x0410 && character <= 0x042F) return character + 0x20;
  if (character >= 0x0400 && character <= 0x040F) return character + 0x50;
  return character;
}

bool LessIgnoringCase(const Text& first, const Text& second) {
  return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end(),
                                      [](char32_t a, char32_t b) { return FoldCase(a) < FoldCase(b); });
}

}  // namespace

bool IsMp3Name(const Text& name) {
  static constexpr std::u32string_view kExtension = U".mp3";
  if (name.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                    [](char32_t wanted, char32_t found) { return wanted == FoldCase(found); });
}

std::vector<SourceFile> SelectMp3Files(const std::vector<std::filesystem::path>& names) {
  std::vector<SourceFile> files;
  for (const auto& name : names) {
    Text text = NameToText(name);
    if (IsMp3Name(text)) files.push_back({name, std::move(text)});
  }
  // Names equal but for case are ordered by their spelling, so the order
  // never depends on the listing's.
  std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) {
    if (LessIgnoringCase(a.text, b.text)) return true;
    if (LessIgnoringCase(b.text, a.text)) return false;
    return a.name.native() < b.name.native();
  });
  return files;
}

}  // namespace zorvint

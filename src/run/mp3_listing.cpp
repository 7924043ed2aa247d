#include "run/mp3_listing.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>

#include "run/file_system.h"
#include "translit/encoding.h"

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

}  // namespace

bool IsMp3Name(const Text& name) {
  static constexpr std::u32string_view kExtension = U".mp3";
  if (name.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                    [](char32_t wanted, char32_t found) { return wanted == FoldCase(found); });
}

std::vector<SourceFile> SelectMp3Files(const std::vector<std::filesystem::path>& names) {
  std::vector<SourceFile> found;
  for (const auto& name : names) {
    Text text = NameToText(name);
    if (IsMp3Name(text)) found.push_back({name, std::move(text)});
  }

  // Every name is folded once, into one buffer, and the sort moves indices:
  // folding inside each comparison made the sort most of a run's own work
  // (an album's names share long beginnings), and a folded copy per name
  // left the heap full of holes that slowed every later allocation. The
  // buffer holds UTF-8, which keeps the order of code points, so two folded
  // names compare as bytes.
  std::string folded;
  std::vector<std::size_t> starts;  // found[i] folded is [starts[i], starts[i + 1])
  starts.reserve(found.size() + 1);
  Text name;
  for (const auto& file : found) {
    starts.push_back(folded.size());
    name.resize(file.text.size());
    std::transform(file.text.begin(), file.text.end(), name.begin(), FoldCase);
    folded += EncodeUtf8(name);
  }
  starts.push_back(folded.size());
  const auto foldedName = [&](std::size_t i) {
    return std::string_view(folded).substr(starts[i], starts[i + 1] - starts[i]);
  };

  std::vector<std::size_t> order(found.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Names equal but for case are ordered by their spelling, so the order
  // never depends on the listing's.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (const int byCase = foldedName(a).compare(foldedName(b)); byCase != 0) return byCase < 0;
    return found[a].name.native() < found[b].name.native();
  });

  std::vector<SourceFile> files;
  files.reserve(found.size());
  for (const std::size_t i : order) files.push_back(std::move(found[i]));
  return files;
}

bool ListedBefore(const SourceFile& first, const SourceFile& second) {
  const auto folded = [](char32_t a, char32_t b) { return FoldCase(a) < FoldCase(b); };
  if (std::lexicographical_compare(first.text.begin(), first.text.end(), second.text.begin(), second.text.end(),
                                   folded))
    return true;
  if (std::lexicographical_compare(second.text.begin(), second.text.end(), first.text.begin(), first.text.end(),
                                   folded))
    return false;
  return first.name.native() < second.name.native();
}

}  // namespace zorvint

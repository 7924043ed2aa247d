#include "run/mp3_listing.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>

#include "run/file_system.h"
#include "run/name_folding.h"

namespace zorvint {
namespace {

template <typename Unit>
std::uint32_t CodeOf(Unit unit) {
  return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
}

std::uint32_t AsciiLower(std::uint32_t code) { return code >= 'A' && code <= 'Z' ? code + ('a' - 'A') : code; }

}  // namespace

// Case folding can turn no other character into an ASCII one, and neither
// UTF-8, UTF-16 nor Windows-1251 spells a character beyond ASCII with an
// ASCII unit, so the last four units tell.
bool IsMp3Name(NativeNameView name) {
  static constexpr std::string_view kExtension = ".mp3";
  if (name.size() < kExtension.size()) return false;
  return std::equal(kExtension.begin(), kExtension.end(), name.end() - kExtension.size(),
                    [](char wanted, auto found) { return CodeOf(wanted) == AsciiLower(CodeOf(found)); });
}

std::vector<SourceFile> SelectMp3Files(const std::vector<std::filesystem::path>& names) {
  std::vector<SourceFile> found;
  std::size_t foldedRoom = 0;
  for (const auto& name : names) {
    if (!IsMp3Name(name.native())) continue;
    found.push_back({name, NameToText(name)});
    foldedRoom += name.native().size() * kMostFoldedBytesPerUnit;
  }

  // Every name is folded once, into one buffer, and the sort moves indices:
  // folding inside each comparison made the sort most of a run's own work
  // (an album's names share long beginnings), and a folded copy per name
  // left the heap full of holes that slowed every later allocation. The
  // buffer holds UTF-8, which keeps the order of code points, so two folded
  // names compare as bytes.
  std::string folded;
  folded.reserve(foldedRoom);
  std::vector<std::size_t> starts;  // found[i] folded is [starts[i], starts[i + 1])
  starts.reserve(found.size() + 1);
  for (const auto& file : found) {
    starts.push_back(folded.size());
    AppendFoldedName(file.name.native(), folded);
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

}  // namespace zorvint

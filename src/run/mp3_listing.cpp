#include "run/mp3_listing.h"

#include <algorithm>
#include <cstdint>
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

namespace {

// Sorts the indices in order by their names.
void SortByName(const NameList& names, std::vector<std::size_t>& order) {
  std::size_t foldedRoom = 0;
  for (const std::size_t i : order) foldedRoom += names[i].size() * kMostFoldedBytesPerUnit;

  // Every name is folded once, into one buffer, and the sort moves indices:
  // folding inside each comparison made the sort most of a run's own work
  // (an album's names share long beginnings), and a folded copy per name
  // left the heap full of holes that slowed every later allocation. The
  // buffer holds UTF-8, which keeps the order of code points, so two folded
  // names compare as bytes.
  std::string folded;
  folded.reserve(foldedRoom);
  std::vector<std::size_t> starts(names.size());  // names[i] folded is [starts[i], ends[i])
  std::vector<std::size_t> ends(names.size());
  for (const std::size_t i : order) {
    starts[i] = folded.size();
    AppendFoldedName(names[i], folded);
    ends[i] = folded.size();
  }
  const auto foldedName = [&](std::size_t i) {
    return std::string_view(folded).substr(starts[i], ends[i] - starts[i]);
  };

  // Names equal but for case are ordered by their spelling, so the order
  // never depends on the listing's.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (const int byCase = foldedName(a).compare(foldedName(b)); byCase != 0) return byCase < 0;
    return names[a] < names[b];
  });
}

}  // namespace

std::vector<std::size_t> SelectMp3Files(const NameList& names) {
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (IsMp3Name(names[i])) order.push_back(i);
  SortByName(names, order);
  return order;
}

std::vector<std::size_t> ListingOrder(const NameList& names) {
  std::vector<std::size_t> order(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) order[i] = i;
  SortByName(names, order);
  return order;
}

}  // namespace zorvint

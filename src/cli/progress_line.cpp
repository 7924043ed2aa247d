#include "cli/progress_line.h"

#include <algorithm>
#include <vector>

#include "ui/form/messages.h"

namespace zorvint {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
// Narrower than the narrowest usual terminal, whose last column would wrap.
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kBarWidth = 20;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CharacterCount(const std::string& utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

// The last characters of text, an ellipsis before them when some are left out.
std::string LastCharacters(const std::string& text, std::size_t count) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!IsContinuationByte(text[i])) starts.push_back(i);
  if (starts.size() <= count) return text;
  if (count == 0) return {};
  const std::size_t kept = count - 1;  // and the ellipsis
  std::string last = "…";
  if (kept > 0) last.append(text, starts[starts.size() - kept]);
  return last;
}

}  // namespace

std::string ProgressLineText(std::size_t done, std::size_t inAll, const std::string& folder, std::size_t width) {
  const std::size_t filled = inAll == 0 ? kBarWidth : done * kBarWidth / inAll;
  std::string line = "[";
  line.append(filled, '#').append(kBarWidth - filled, '-').append("] ").append(ProgressText(done, inAll));
  const std::size_t used = CharacterCount(line) + 1;
  if (!folder.empty() && used < width) line.append(" ").append(LastCharacters(folder, width - used));
  return line;
}

void ProgressLine::Update(std::size_t done, std::size_t inAll, const std::string& folder) {
  if (!shown_) return;
  const auto now = Clock::now();
  // Also after Clear: the lines in between are no reason to draw sooner.
  if (lastDraw_ != Clock::time_point{} && now - lastDraw_ < kRedrawEvery) return;
  const std::string text = ProgressLineText(done, inAll, folder, kLineWidth);
  const std::size_t width = CharacterCount(text);
  err_ << '\r' << text;
  if (width < drawnWidth_) err_ << std::string(drawnWidth_ - width, ' ');
  err_ << std::flush;
  drawn_ = true;
  drawnWidth_ = std::max(width, drawnWidth_);
  lastDraw_ = now;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
  drawn_ = false;
  drawnWidth_ = 0;
}

}  // namespace zorvint

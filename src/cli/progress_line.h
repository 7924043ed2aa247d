#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace zorvint {

// One line on a terminal: a bar, files done of all, the current folder.
// Redrawn at most every 100 ms, so that drawing never slows the run; drawn
// only when shown is set (standard error is a terminal).
class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  ProgressLine(std::ostream& err, bool shown) : err_(err), shown_(shown) {}

  bool shown() const { return shown_; }
  void Update(std::size_t done, std::size_t inAll, const std::string& folder);
  // Takes the line off the screen, for another line or at the end.
  void Clear();

 private:
  std::ostream& err_;
  bool shown_;
  bool drawn_ = false;
  std::size_t drawnWidth_ = 0;
  Clock::time_point lastDraw_{};
};

// The line's text, at most width characters.
std::string ProgressLineText(std::size_t done, std::size_t inAll, const std::string& folder, std::size_t width);

}  // namespace zorvint

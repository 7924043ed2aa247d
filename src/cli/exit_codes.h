#pragma once

// What zorvint-cli ends with.

namespace zorvint {

inline constexpr int kAllDone = 0;
inline constexpr int kSomeFailed = 1;
inline constexpr int kNothingStarted = 2;  // bad usage, or SOURCE or OUTPUT unusable
inline constexpr int kStopped = 130;       // 128 + SIGINT, as shells count it
// A signal that stops the run ends it with 128 + its number, as shells count.
inline constexpr int kSignalExitBase = 128;
inline constexpr int kBrokenPipe = 141;  // 128 + SIGPIPE: the reader went away

}  // namespace zorvint

#include "ui/form/run_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using zorvint::RunFeedback;

namespace {

struct ManualClock {
  long long now = 0;
  RunFeedback::Clock clock() {
    return [this] { return now; };
  }
};

TEST(RunFeedbackTest, RepaintsAtMostEveryInterval) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  time.now = RunFeedback::kRepaintInterval - 1;
  EXPECT_FALSE(feedback.Progress(1, 100).repaint);
  time.now = RunFeedback::kRepaintInterval;
  EXPECT_TRUE(feedback.Progress(2, 100).repaint);
  time.now += RunFeedback::kRepaintInterval - 1;
  EXPECT_FALSE(feedback.Progress(3, 100).repaint);
  time.now += 1;
  EXPECT_TRUE(feedback.Progress(4, 100).repaint);
}

TEST(RunFeedbackTest, DialogOnceTheRunHasLastedWithFilesToGo) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  time.now = RunFeedback::kDialogDelay - RunFeedback::kRepaintInterval;
  EXPECT_FALSE(feedback.Progress(1, 10).showDialog);
  time.now = RunFeedback::kDialogDelay;
  const RunFeedback::Step due = feedback.Progress(3, 10);
  EXPECT_TRUE(due.repaint);
  EXPECT_TRUE(due.showDialog);
  EXPECT_TRUE(feedback.DialogShown());
  time.now += RunFeedback::kRepaintInterval;
  EXPECT_FALSE(feedback.Progress(4, 10).showDialog);
  EXPECT_EQ(feedback.FilesInAll(), 10u);
}

TEST(RunFeedbackTest, NoDialogAfterTheLastFile) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  time.now = 10 * RunFeedback::kDialogDelay;
  EXPECT_FALSE(feedback.Progress(4, 4).showDialog);
  EXPECT_FALSE(feedback.DialogShown());
}

// Also between two repaints: the file after a cancel is never started.
TEST(RunFeedbackTest, StopEndsTheRunBeforeTheNextFile) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  EXPECT_TRUE(feedback.Progress(1, 3).goOn);
  feedback.Stop();
  EXPECT_FALSE(feedback.Progress(2, 3).goOn);
  EXPECT_TRUE(feedback.Stopped());
}

}  // namespace

namespace {

// The flush runs on a thread of its own while the window keeps repainting;
// the dialog, not shown before, is due once the run has lasted.
TEST(RunFeedbackTest, ALongFlushRepaintsAndShowsTheDialogOnce) {
  std::atomic<long long> now = 0;
  RunFeedback feedback([&] { return now.load(); });
  EXPECT_TRUE(feedback.Progress(2, 2).goOn);
  std::vector<bool> repaints;
  const std::error_code result = feedback.Flush(
      [&] {
        now = RunFeedback::kDialogDelay;
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * RunFeedback::kRepaintInterval));
        return std::make_error_code(std::errc::io_error);
      },
      [&](bool showDialog) { repaints.push_back(showDialog); });
  EXPECT_EQ(result, std::make_error_code(std::errc::io_error));
  ASSERT_GE(repaints.size(), 2u);
  EXPECT_EQ(std::count(repaints.begin(), repaints.end(), true), 1);
  EXPECT_TRUE(feedback.DialogShown());
}

}  // namespace

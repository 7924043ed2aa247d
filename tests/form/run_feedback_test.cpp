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

// Showing rows that costs more than a tenth of kRepaintInterval spaces the
// repaints out to ten times their cost; a cheap one brings the interval back.
TEST(RunFeedbackTest, RepaintsTakeAtMostATenthOfTheRun) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  time.now = 100;
  ASSERT_TRUE(feedback.Progress(1, 1000).repaint);
  time.now += 25;
  feedback.Repainted();
  time.now = 100 + 249;
  EXPECT_FALSE(feedback.Progress(2, 1000).repaint);
  time.now = 100 + 250;
  ASSERT_TRUE(feedback.Progress(3, 1000).repaint);
  time.now += 1;
  feedback.Repainted();
  time.now += RunFeedback::kRepaintInterval - 1;
  EXPECT_TRUE(feedback.Progress(4, 1000).repaint);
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
  std::vector<bool> repaints, sayings;
  const std::error_code result = feedback.Flush(
      [&] {
        now = RunFeedback::kDialogDelay;
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * RunFeedback::kRepaintInterval));
        return std::make_error_code(std::errc::io_error);
      },
      [&](const RunFeedback::FlushStep& step) {
        repaints.push_back(step.showDialog);
        sayings.push_back(step.sayFlushing);
      });
  EXPECT_EQ(result, std::make_error_code(std::errc::io_error));
  ASSERT_GE(repaints.size(), 2u);
  EXPECT_EQ(std::count(repaints.begin(), repaints.end(), true), 1);
  EXPECT_TRUE(feedback.DialogShown());
  // "Запись на диск…" once, with the dialog.
  const auto shown = std::find(repaints.begin(), repaints.end(), true) - repaints.begin();
  EXPECT_EQ(std::find(sayings.begin(), sayings.end(), true) - sayings.begin(), shown);
  EXPECT_EQ(std::count(sayings.begin(), sayings.end(), true), 1);
}

// A dialog shown during the run says so at the first repaint of the flush.
TEST(RunFeedbackTest, ADialogShownBeforeTheFlushSaysItAtOnce) {
  ManualClock time;
  RunFeedback feedback(time.clock());
  time.now = RunFeedback::kDialogDelay;
  ASSERT_TRUE(feedback.Progress(1, 2).showDialog);
  std::vector<RunFeedback::FlushStep> steps;
  feedback.Flush(
      [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * RunFeedback::kRepaintInterval));
        return std::error_code();
      },
      [&](const RunFeedback::FlushStep& step) { steps.push_back(step); });
  ASSERT_GE(steps.size(), 1u);
  EXPECT_FALSE(steps[0].showDialog);
  EXPECT_TRUE(steps[0].sayFlushing);
  for (std::size_t k = 1; k < steps.size(); ++k) EXPECT_FALSE(steps[k].sayFlushing);
}

}  // namespace

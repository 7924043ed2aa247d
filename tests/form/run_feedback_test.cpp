#include "ui/form/run_feedback.h"

#include <gtest/gtest.h>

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

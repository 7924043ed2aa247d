#pragma once

#include <QObject>
#include <cstddef>
#include <memory>
#include <system_error>

#include "ui/form/run_feedback.h"

class QProgressDialog;
class QWidget;

namespace zorvint {

// What the Qt window does while a run holds its thread: it takes no clicks
// or keys, and it follows RunFeedback: it handles its events (and so repaints
// and the list shows its new rows) when that says so, and shows a modal
// dialog with the count of files done and a cancel button.
class RunSession {
 public:
  using Clock = RunFeedback::Clock;
  static constexpr long long kRepaintInterval = RunFeedback::kRepaintInterval;
  static constexpr long long kDialogDelay = RunFeedback::kDialogDelay;

  explicit RunSession(QWidget& window, Clock clock = SteadyClock());
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // After each file: whether the run goes on.
  bool Progress(std::size_t filesDone, std::size_t filesInAll);
  // Carries out the flush at the end of the run on a thread of its own and
  // meanwhile repaints, showing the dialog with FlushingText once the run has
  // lasted kDialogDelay. The flush cannot be cancelled.
  std::error_code Flush(const std::function<std::error_code()>& flush);
  // The run ends before its next file.
  void Stop() { feedback_.Stop(); }
  bool Stopped() const { return feedback_.Stopped(); }
  std::size_t FilesInAll() const { return feedback_.FilesInAll(); }
  // Null until the dialog is shown.
  QProgressDialog* Dialog() const { return dialog_.get(); }

  static Clock SteadyClock() { return RunFeedback::SteadyClock(); }

 private:
  class InputBlocker : public QObject {
   public:
    explicit InputBlocker(QWidget& window) : window_(window) {}
    bool eventFilter(QObject* receiver, QEvent* event) override;

   private:
    QWidget& window_;
  };

  void ShowDialog();

  QWidget& window_;
  RunFeedback feedback_;
  InputBlocker blocker_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace zorvint

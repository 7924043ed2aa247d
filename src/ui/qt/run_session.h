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
// or keys but those of its list, which can be scrolled meanwhile, and it
// follows the run's RunFeedback: it handles its events (and so repaints and
// the list shows its new rows) when that says so, and shows a modal dialog
// with the count of files done and a cancel button.
class RunSession {
 public:
  static constexpr long long kRepaintInterval = RunFeedback::kRepaintInterval;
  static constexpr long long kDialogDelay = RunFeedback::kDialogDelay;

  // feedback outlives the session; scrollable, if given, is a control of the
  // window that keeps taking input.
  RunSession(QWidget& window, RunFeedback& feedback, QWidget* scrollable = nullptr);
  ~RunSession();
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // After each file: whether the run goes on.
  bool Progress(std::size_t filesDone, std::size_t filesInAll);
  // Carries out the flush at the end of the run on a thread of its own and
  // meanwhile repaints, showing the dialog with FlushingText once the run has
  // lasted kDialogDelay. The flush cannot be cancelled.
  std::error_code Flush(const std::function<std::error_code()>& flush);
  // Null until the dialog is shown.
  QProgressDialog* Dialog() const { return dialog_.get(); }

 private:
  class InputBlocker : public QObject {
   public:
    InputBlocker(QWidget& window, QWidget* scrollable) : window_(window), scrollable_(scrollable) {}
    bool eventFilter(QObject* receiver, QEvent* event) override;

   private:
    QWidget& window_;
    QWidget* scrollable_;
  };

  void ShowDialog();

  QWidget& window_;
  RunFeedback& feedback_;
  InputBlocker blocker_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace zorvint

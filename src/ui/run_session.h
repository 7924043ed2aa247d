#pragma once

#include <QObject>
#include <cstddef>
#include <functional>
#include <memory>
#include <system_error>

class QProgressDialog;
class QWidget;

namespace zorvint {

// What the window does while a run holds its thread: it takes no clicks or
// keys; it lets itself repaint (and so the list show its new rows) at most
// every kRepaintInterval; and once the run has lasted kDialogDelay it shows a
// modal dialog with the count of files done and a cancel button, which stops
// the run between two files.
class RunSession {
 public:
  // Milliseconds from any fixed point.
  using Clock = std::function<long long()>;
  static constexpr long long kRepaintInterval = 50;
  static constexpr long long kDialogDelay = 500;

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
  void Stop();
  bool Stopped() const { return stopped_; }
  std::size_t FilesInAll() const { return filesInAll_; }
  // Null until the dialog is shown.
  QProgressDialog* Dialog() const { return dialog_.get(); }

  static Clock SteadyClock();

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
  Clock clock_;
  long long start_;
  long long lastRepaint_;
  std::size_t filesInAll_ = 0;
  bool stopped_ = false;
  InputBlocker blocker_;
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace zorvint

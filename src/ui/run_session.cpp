/*
 * Keeps the window alive while a run occupies its thread. An event filter on the application
 * swallows input meant for the window, and Progress and Flush handle pending events between pieces
 * of work. Both measure time with clock_ from the session's start, and whichever first finds the
 * delay passed opens the one dialog they share. Cancelling only sets stopped_, which Progress
 * reports to the run after a file.
 */
#include "ui/run_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <climits>
#include <future>

#include "ui/form/messages.h"
#include "ui/text_conversion.h"

namespace zorvint {
namespace {

// Close requests are not in the list, so they still reach the window during a run.
bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

constexpr int kDialogWidth = 300;

// The dialog counts in int: 3000000000 files would show as 2147483647.
int ClampToInt(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

}  // namespace

// Returning true ends an event's delivery. The progress dialog is a window of its own, so window()
// differs for its cancel button and clicks there get through.
bool RunSession::InputBlocker::eventFilter(QObject* receiver, QEvent* event) {
  if (!IsInput(event->type()) || !receiver->isWidgetType()) return false;
  return static_cast<QWidget*>(receiver)->window() == &window_;
}

RunSession::Clock RunSession::SteadyClock() {
  return [] {
    using namespace std::chrono;
    return static_cast<long long>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  };
}

// start_ calls clock_, so clock_ must stay declared before it in the class.
RunSession::RunSession(QWidget& window, Clock clock)
    : window_(window), clock_(std::move(clock)), start_(clock_()), lastRepaint_(start_), blocker_(window) {
  QCoreApplication::instance()->installEventFilter(&blocker_);
}

RunSession::~RunSession() { QCoreApplication::instance()->removeEventFilter(&blocker_); }

bool RunSession::Progress(std::size_t filesDone, std::size_t filesInAll) {
  filesInAll_ = filesInAll;
  const long long now = clock_();
  // With repaints 50 ms apart, calls at 30, 60, 100 and 110 ms repaint at 60 and 110; the others
  // only report stopped_.
  if (now - lastRepaint_ < kRepaintInterval) return !stopped_;
  lastRepaint_ = now;
  if (!dialog_ && now - start_ >= kDialogDelay && filesDone < filesInAll) ShowDialog();
  if (dialog_) {
    // The maximum goes first so that the value lies within the range.
    dialog_->setMaximum(ClampToInt(filesInAll));
    dialog_->setValue(ClampToInt(filesDone));
    dialog_->setLabelText(ToQString(ProgressText(filesDone, filesInAll)));
  }
  QCoreApplication::processEvents();
  // Read after the events are handled, since a click on cancel among them sets it.
  return !stopped_;
}

std::error_code RunSession::Flush(const std::function<std::error_code()>& flush) {
  // The flush gets another thread, so this one can wake every kRepaintInterval to handle events.
  std::future<std::error_code> flushed = std::async(std::launch::async, flush);
  bool saysFlushing = false;
  while (flushed.wait_for(std::chrono::milliseconds(kRepaintInterval)) != std::future_status::ready) {
    if (!dialog_ && clock_() - start_ >= kDialogDelay) ShowDialog();
    // Done once: no cancel button, and a range of 0 to 0, which Qt shows as a busy bar without a
    // count.
    if (dialog_ && !saysFlushing) {
      saysFlushing = true;
      dialog_->setCancelButton(nullptr);
      dialog_->setRange(0, 0);
      dialog_->setLabelText(ToQString(FlushingText()));
    }
    QCoreApplication::processEvents();
  }
  return flushed.get();
}

void RunSession::Stop() { stopped_ = true; }

void RunSession::ShowDialog() {
  dialog_ = std::make_unique<QProgressDialog>(
      &window_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  dialog_->setWindowTitle(ToQString(ProgressTitle()));
  // Wide enough for its title in a window manager's frame.
  dialog_->setMinimumWidth(kDialogWidth);
  dialog_->setCancelButtonText(ToQString(CancelText()));
  dialog_->setWindowModality(Qt::WindowModal);
  // The session shows and hides the dialog; it must not do so on its own.
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  // The dialog is also the connection's context, so the connection ends with it.
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { Stop(); });
  dialog_->show();
}

}  // namespace zorvint

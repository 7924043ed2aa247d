/*
 * Keeps the window alive while a run occupies the GUI thread. Progress and Flush ask the shared
 * RunFeedback what to show, update the dialog and process pending events; a cancel that arrives
 * there is passed to the feedback as Stop. From construction to destruction an application-wide
 * filter holds back input to the window, so the window and the feedback must outlive the session.
 */
#include "ui/qt/run_session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "ui/form/messages.h"
#include "ui/qt/text_conversion.h"

namespace zorvint {
namespace {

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

// Qt's progress range is int: 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
int ClampToInt(std::size_t value) { return static_cast<int>(std::min<std::size_t>(value, INT_MAX)); }

}  // namespace

// Returning true swallows the event. Dialogs are windows of their own, so their input passes, and
// painting and timers are not input.
bool RunSession::InputBlocker::eventFilter(QObject* receiver, QEvent* event) {
  if (!IsInput(event->type()) || !receiver->isWidgetType()) return false;
  const auto* widget = static_cast<QWidget*>(receiver);
  // Includes the children, so the list's viewport and scroll bars keep working during a run.
  if (scrollable_ && (widget == scrollable_ || scrollable_->isAncestorOf(widget))) return false;
  return widget->window() == &window_;
}

RunSession::RunSession(QWidget& window, RunFeedback& feedback, QWidget* scrollable)
    : window_(window), feedback_(feedback), blocker_(window, scrollable) {
  QCoreApplication::instance()->installEventFilter(&blocker_);
}

RunSession::~RunSession() { QCoreApplication::instance()->removeEventFilter(&blocker_); }

bool RunSession::Progress(std::size_t filesDone, std::size_t filesInAll) {
  const RunFeedback::Step step = feedback_.Progress(filesDone, filesInAll);
  if (!step.repaint) return step.goOn;
  if (step.showDialog) ShowDialog();
  if (dialog_) {
    // The maximum goes first, because Qt ignores a value outside the range: 150 of 200 would be
    // lost while the maximum is still the default 100.
    dialog_->setMaximum(ClampToInt(filesInAll));
    dialog_->setValue(ClampToInt(filesDone));
    dialog_->setLabelText(ToQString(ProgressText(filesDone, filesInAll)));
  }
  QCoreApplication::processEvents();
  feedback_.Repainted();
  // Asked anew, since a cancel may have come in while events were processed, after step was made.
  return !feedback_.Stopped();
}

// The flush runs on a thread of its own; the dialog tells of it and can no
// longer cancel anything.
std::error_code RunSession::Flush(const std::function<std::error_code()>& flush) {
  return feedback_.Flush(flush, [&](const RunFeedback::FlushStep& step) {
    if (step.showDialog) ShowDialog();
    if (dialog_ && step.sayFlushing) {
      dialog_->setCancelButton(nullptr);
      // An empty range makes Qt draw a busy indicator instead of a percentage.
      dialog_->setRange(0, 0);
      dialog_->setLabelText(ToQString(FlushingText()));
    }
    QCoreApplication::processEvents();
  });
}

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
  // Otherwise the dialog would reset itself on reaching its maximum, as at 8 of 8.
  dialog_->setAutoReset(false);
  dialog_->setMinimumDuration(0);
  // Closing the dialog from its title bar emits canceled too, so it stops the run like the button.
  QObject::connect(dialog_.get(), &QProgressDialog::canceled, dialog_.get(), [this] { feedback_.Stop(); });
  dialog_->show();
}

}  // namespace zorvint

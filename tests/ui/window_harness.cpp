/*
 * Builds the window under test over services that record each call in the harness's public
 * members, and answers the folder chooser from a queue that the test fills.
 */
#include "window_harness.h"

#include <QTest>

WindowHarness::WindowHarness(zorvint::RunFeedback::Clock clock) {
  // The services hold this, so the harness must stay where it is while the window lives.
  window_ = std::make_unique<zorvint::Form1>(zorvint::WindowServices{
      .chooseFolder =
          [this](QWidget* owner) {
            chooserOwners.push_back(owner);
            return chooserAnswers.isEmpty() ? QString() : chooserAnswers.takeFirst();
          },
      .openAddress = [this](const QUrl& address) { openedAddresses.push_back(address); },
      .showMessage =
          [this](QWidget* owner, zorvint::MessageKind kind, const QString& text) {
            messages.push_back({owner, kind, text});
          },
  }, std::move(clock));
}

bool WindowHarness::Show() {
  window_->show();
  window_->activateWindow();
  return QTest::qWaitForWindowExposed(window_.get()) && QTest::qWaitForWindowActive(window_.get());
}

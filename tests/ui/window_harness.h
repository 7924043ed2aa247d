#pragma once

// A Form1 whose services are recorders and answers, for tests.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

#include "ui/qt/form1.h"

struct ShownMessage {
  QWidget* owner;
  zorvint::MessageKind kind;
  QString text;
};

class WindowHarness {
 public:
  explicit WindowHarness(zorvint::RunFeedback::Clock clock = zorvint::RunFeedback::SteadyClock());

  zorvint::Form1& window() { return *window_; }
  // Shows the window and waits until it is exposed and active.
  bool Show();

  template <typename Control>
  Control* Find(const char* name) {
    return window_->findChild<Control*>(QString::fromLatin1(name));
  }

  // What the chooser answers, first to last; then it answers nothing.
  QStringList chooserAnswers;
  std::vector<QWidget*> chooserOwners;
  std::vector<QUrl> openedAddresses;
  std::vector<ShownMessage> messages;

 private:
  std::unique_ptr<zorvint::Form1> window_;
};

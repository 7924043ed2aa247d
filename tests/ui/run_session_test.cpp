/*
 * Tests what a run shows while it works: when the progress dialog appears, how cancelling reaches
 * the run, when events are processed and which input the window takes. Most tests replace the
 * clock with one they set by hand, so the delays are exact and cost no waiting. They set the time
 * first and then call Progress, which reads it, may show the dialog and returns whether to go on.
 * A session acts from its construction to its destruction, and the last test relies on both ends.
 */
#include "ui/qt/run_session.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "ui_tests.h"

using zorvint::RunSession;

namespace {

// A clock the test sets by hand.
struct ManualClock {
  // The function clock() returns points back to this object, so it must outlive the feedback that
  // holds it. The tests declare it first for that reason.
  long long now = 0;
  zorvint::RunFeedback::Clock clock() {
    return [this] { return now; };
  }
};

}  // namespace

class RunSessionTest : public QObject {
  Q_OBJECT

 private slots:
  void dialogAppearsOnlyWhenTheRunLasts() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ManualClock time;
    zorvint::RunFeedback feedback(time.clock());
    RunSession session(window, feedback);

    // One repaint interval short of the delay: a repaint may be due, but the dialog is not.
    time.now = RunSession::kDialogDelay - RunSession::kRepaintInterval;
    QVERIFY(session.Progress(1, 10));
    QVERIFY(!session.Dialog());

    time.now = RunSession::kDialogDelay;
    QVERIFY(session.Progress(3, 10));
    QProgressDialog* dialog = session.Dialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->labelText(), QString::fromUtf8("3 из 10"));
    QCOMPARE(dialog->findChild<QPushButton*>()->text(), QString::fromUtf8("Отмена"));
  }

  void noDialogAfterTheLastFile() {
    QWidget window;
    ManualClock time;
    zorvint::RunFeedback feedback(time.clock());
    RunSession session(window, feedback);
    // Ten times the delay has passed, but with 4 of 4 files done there is nothing left to wait for
    // or cancel.
    time.now = 10 * RunSession::kDialogDelay;
    QVERIFY(session.Progress(4, 4));
    QVERIFY(!session.Dialog());
  }

  void cancelStopsBeforeTheNextFile() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ManualClock time;
    zorvint::RunFeedback feedback(time.clock());
    RunSession session(window, feedback);
    time.now = RunSession::kDialogDelay;
    QVERIFY(session.Progress(1, 3));
    QVERIFY(session.Dialog());
    // The click only records the wish to stop; the run learns of it from the false that the next
    // Progress returns.
    QTest::mouseClick(session.Dialog()->findChild<QPushButton*>(), Qt::LeftButton);
    QVERIFY(!session.Progress(2, 3));
  }

  // Events wait for the next repaint, at most every kRepaintInterval.
  void eventsRunOnlyAtRepaints() {
    QWidget window;
    ManualClock time;
    zorvint::RunFeedback feedback(time.clock());
    RunSession session(window, feedback);
    int ran = 0;
    // A zero timer fires as soon as events are processed, so ran shows whether Progress processed
    // any. At one millisecond before the interval it stays 0, and at the interval it becomes 1.
    QTimer::singleShot(0, [&] { ++ran; });
    time.now = RunSession::kRepaintInterval - 1;
    session.Progress(1, 100);
    QCOMPARE(ran, 0);
    time.now = RunSession::kRepaintInterval;
    session.Progress(2, 100);
    QCOMPARE(ran, 1);
  }

  // The flush after the last file can take long on a slow stick: the dialog
  // says what the run waits for, with nothing to cancel.
  void aLongFlushIsShown() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Atomic, so that the work given to Flush may set the time on one thread while the clock is
    // read on another.
    std::atomic<long long> now = 0;
    zorvint::RunFeedback feedback([&] { return now.load(); });
    RunSession session(window, feedback);
    QVERIFY(session.Progress(2, 2));
    // No dialog yet, so the one found after Flush was brought up by Flush.
    QVERIFY(!session.Dialog());
    const std::error_code result = session.Flush([&] {
      now = RunSession::kDialogDelay;
      // Real time, unlike the clock: the work goes on for four repaint intervals, which leaves
      // room for the dialog to appear meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(4 * RunSession::kRepaintInterval));
      return std::make_error_code(std::errc::io_error);
    });
    // The error of the work comes back unchanged to the caller.
    QCOMPARE(result, std::make_error_code(std::errc::io_error));
    QVERIFY(session.Dialog());
    QCOMPARE(session.Dialog()->labelText(), QString::fromUtf8("Запись на диск…"));
    QVERIFY(!session.Dialog()->findChild<QPushButton*>());
  }

  // But for the list, which can be scrolled away from the rows coming in.
  void windowTakesNoInputMeanwhile() {
    QWidget window;
    auto* button = new QPushButton("button", &window);
    auto* scrollable = new QPushButton("list", &window);
    scrollable->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QSignalSpy scrolled(scrollable, &QPushButton::clicked);
    {
      // The inner block ends the session before the last click, which must get through again.
      zorvint::RunFeedback feedback;
      // The third argument is the one widget that still takes input during the run; here a button
      // stands in for the list, as its clicks are easy to count.
      RunSession session(window, feedback, scrollable);
      QTest::mouseClick(button, Qt::LeftButton);
      QTest::keyClick(button, Qt::Key_Space);
      QCOMPARE(clicked.size(), 0);
      QTest::mouseClick(scrollable, Qt::LeftButton);
      QCOMPARE(scrolled.size(), 1);
    }
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.size(), 1);
  }
};

std::unique_ptr<QObject> MakeRunSessionTest() { return std::make_unique<RunSessionTest>(); }

#include "run_session_test.moc"

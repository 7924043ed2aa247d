// How the cost of a row in the window's list grows with the list: rows go in
// through the window's sink, with the repaints a run makes (at most every
// 50 ms), and the cost per row of the last tenth of a long list is printed
// against that of its first tenth, measured in the same run. For contrast,
// the same with every row handed to the view on its own.
//
//   list_bench [rows]      (default 100000)

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "list_timing.h"
#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"
#include "ui/qt/report_list.h"
#include "ui/qt/run_session.h"

namespace {

using zorvint::testing::NumberedRow;

// Seconds per row for each tenth of the rows.
std::vector<double> FillList(int rows, bool rowByRow) {
  zorvint::Form1 window(zorvint::QuietServices());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::exit(1);
  auto* list = window.findChild<zorvint::ReportList*>(QStringLiteral("ListView1"));
  zorvint::RunSink& sink = window;

  zorvint::RunFeedback feedback;
  zorvint::RunSession session(window, feedback);
  zorvint::testing::TenthsClock tenths(rows);
  for (int k = 0; k < rows; ++k) {
    sink.AddRow(NumberedRow(k));
    if (rowByRow) list->ShowAddedItems();
    session.Progress(static_cast<std::size_t>(k + 1), static_cast<std::size_t>(rows));
    tenths.RowAdded();
  }
  list->ShowAddedItems();
  QCoreApplication::processEvents();
  // What one more row costs at a repaint, when the view lays out all its
  // rows again.
  QElapsedTimer repaint;
  repaint.start();
  sink.AddRow(NumberedRow(rows));
  list->ShowAddedItems();
  QCoreApplication::processEvents();
  std::printf("  one repaint after the last row: %.2f ms\n", static_cast<double>(repaint.nsecsElapsed()) * 1e-6);
  if (list->model()->rowCount() != rows + 1) {
    std::fprintf(stderr, "the list shows %d rows of %d\n", list->model()->rowCount(), rows);
    std::exit(1);
  }
  return tenths.perRow();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zorvint::ApplyDesignedLook(application);
  const int rows = std::max(10, argc > 1 ? std::atoi(argv[1]) : 100000) / 10 * 10;
  zorvint::testing::ReportTenths("batched (the window)", rows, FillList(rows, false));
  zorvint::testing::ReportTenths("row by row (for contrast)", rows, FillList(rows, true));
  return 0;
}

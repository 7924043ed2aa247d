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

#include "ui/qt/designed_look.h"
#include "ui/qt/form1.h"
#include "ui/qt/report_list.h"
#include "ui/qt/run_session.h"

namespace {

zorvint::ListRow Row(int k) {
  const auto text = [k](const char* prefix) {
    return (QString::fromUtf8(prefix) + QString::number(k)).toStdU32String();
  };
  return {text("Ispolnitel' - Pesnya nomer "), text("Pesnya nomer "), text("Ispolnitel' "), text("Al'bom ")};
}

// Seconds per row for each tenth of the rows.
std::vector<double> FillList(int rows, bool rowByRow) {
  const int slice = rows / 10;
  zorvint::Form1 window(zorvint::QuietServices());
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) std::exit(1);
  auto* list = window.findChild<zorvint::ReportList*>(QStringLiteral("ListView1"));
  zorvint::RunSink& sink = window;

  std::vector<double> perRow;
  zorvint::RunFeedback feedback;
  zorvint::RunSession session(window, feedback);
  QElapsedTimer sliceTime;
  sliceTime.start();
  for (int k = 0; k < rows; ++k) {
    sink.AddRow(Row(k));
    if (rowByRow) list->ShowAddedItems();
    session.Progress(static_cast<std::size_t>(k + 1), static_cast<std::size_t>(rows));
    if ((k + 1) % slice == 0) {
      perRow.push_back(static_cast<double>(sliceTime.nsecsElapsed()) * 1e-9 / slice);
      sliceTime.restart();
    }
  }
  list->ShowAddedItems();
  QCoreApplication::processEvents();
  // What one more row costs at a repaint, when the view lays out all its
  // rows again.
  QElapsedTimer repaint;
  repaint.start();
  sink.AddRow(Row(rows));
  list->ShowAddedItems();
  QCoreApplication::processEvents();
  std::printf("  one repaint after the last row: %.2f ms\n", static_cast<double>(repaint.nsecsElapsed()) * 1e-6);
  if (list->model()->rowCount() != rows + 1) {
    std::fprintf(stderr, "the list shows %d rows of %d\n", list->model()->rowCount(), rows);
    std::exit(1);
  }
  return perRow;
}

void Report(const char* title, int rows, const std::vector<double>& perRow) {
  const double first = perRow.front(), last = perRow.back();
  std::printf("%-26s %7d rows: first tenth %5.2f us/row, last tenth %5.2f us/row, last/first %.2f\n", title, rows,
              first * 1e6, last * 1e6, last / first);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  zorvint::ApplyDesignedLook(application);
  const int rows = std::max(10, argc > 1 ? std::atoi(argv[1]) : 100000) / 10 * 10;
  Report("batched (the window)", rows, FillList(rows, false));
  Report("row by row (for contrast)", rows, FillList(rows, true));
  return 0;
}

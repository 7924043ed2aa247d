/*
 * Tests the list widget through its own calls and through the Qt model behind it. Added rows are
 * known to the list at once but reach the model later, either when the event loop runs or when
 * ShowAddedItems is called. The tests therefore call ShowAddedItems before they look at the model,
 * the scrolling or the selection, except where the delay itself is tested. The scrolling tests
 * also need the list exposed on screen, since what is in view depends on its real layout.
 */
#include "ui/qt/report_list.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ui_tests.h"

using zorvint::ReportList;
using zorvint::ShownRow;

namespace {

// The title lands in the second column; for a failed row the tests put the reason there.
ShownRow Row(const QString& caption, bool failed = false, const QString& title = {}) {
  return {{caption.toStdU32String(), title.toStdU32String(), U"", U""}, failed};
}

// A list of four columns, shown, with room for a few rows only.
void MakeShort(ReportList& list) {
  // Four columns, to match the four cells that Row fills.
  for (const char* caption : {"A", "B", "C", "D"}) list.AddColumn(caption);
  list.resize(300, 120);
  list.show();
}

}  // namespace

class ReportListTest : public QObject {
  Q_OBJECT

 private slots:
  void itemsAndSubItems() {
    ReportList list;
    for (const char* caption : {"A", "B", "C", "D"}) list.AddColumn(caption);
    // AddRow returns the new item's index, counted from 0.
    QCOMPARE(list.AddRow({{U"first", U"", U"c0", U""}}), 0);
    QCOMPARE(list.AddRow({{U"second", U"b1", U"", U""}}), 1);
    QCOMPARE(list.ItemCount(), 2);
    // These answers come before ShowAddedItems, so the list must give them without waiting for the
    // model.
    QCOMPARE(list.SubItem(0, 0), QStringLiteral("first"));
    QCOMPARE(list.SubItem(0, 1), QString());
    QCOMPARE(list.SubItem(0, 2), QStringLiteral("c0"));
    QCOMPARE(list.SubItem(1, 1), QStringLiteral("b1"));

    list.ShowAddedItems();
    const QAbstractItemModel& model = *list.model();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("b1"));
  }

  // One insertion for all the items added since the event loop last ran.
  void addedItemsReachTheViewTogether() {
    ReportList list;
    list.AddColumn("A");
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    for (int item = 0; item < 1000; ++item) list.AddRow(Row(QString::number(item)));
    // No event has been processed since the rows were added, so the model is still empty. The next
    // line spins the event loop until they arrive.
    QCOMPARE(list.model()->rowCount(), 0);
    QTRY_COMPARE(list.model()->rowCount(), 1000);
    QCOMPARE(inserted.size(), 1);
    list.AddRow(Row("late"));
    // Brings the waiting row in at once, without the event loop, as one more insertion.
    list.ShowAddedItems();
    QCOMPARE(list.model()->rowCount(), 1001);
    QCOMPARE(inserted.size(), 2);
  }

  void failedItemsAreMarked() {
    ReportList list;
    list.AddColumn("A");
    list.AddColumn("B");
    list.AddRow(Row("good", false, "fine"));
    list.AddRow(Row("bad", true, "why"));
    list.ShowAddedItems();
    const QAbstractItemModel& model = *list.model();
    QVERIFY(!list.IsMarkedFailed(0));
    QVERIFY(list.IsMarkedFailed(1));
    // The mark of a failed row is an icon in its first column and a text colour of its own; a good
    // row has neither.
    QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(!model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
    QVERIFY(model.index(1, 1).data(Qt::ForegroundRole).isValid());
    // The tooltips the window model gives: a failed row's reason over all
    // of it, an ordinary cell's own text.
    QCOMPARE(model.index(1, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("why"));
    QCOMPARE(model.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("why"));
    QCOMPARE(model.index(0, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("fine"));
  }

  // While its last row is in view the list follows the rows coming in; once
  // the user has scrolled up it stays where he put it.
  void followsTheLastRowUnlessScrolledAway() {
    ReportList list;
    MakeShort(list);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // 9999 is no item's index, so a list that reports no row in view fails the comparisons below.
    const auto lastInView = [&] { return list.LastRowInView().value_or(9999); };
    for (int item = 0; item < 40; ++item) list.AddRow(Row(QString::number(item)));
    list.ShowAddedItems();
    QCOMPARE(lastInView(), std::size_t{39});
    for (int item = 40; item < 60; ++item) list.AddRow(Row(QString::number(item)));
    list.ShowAddedItems();
    QCOMPARE(lastInView(), std::size_t{59});

    list.verticalScrollBar()->setValue(0);
    const std::size_t scrolledTo = lastInView();
    // Makes sure the scroll really left the last row; otherwise the final comparison would test
    // nothing.
    QVERIFY(scrolledTo < 59);
    for (int item = 60; item < 80; ++item) list.AddRow(Row(QString::number(item)));
    list.ShowAddedItems();
    // Twenty more rows came in below, yet the same row is still the last one in view.
    QCOMPARE(lastInView(), scrolledTo);
  }

  void selectRowBringsItIntoView() {
    ReportList list;
    MakeShort(list);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (int item = 0; item < 60; ++item) list.AddRow(Row(QString::number(item), item == 3));
    list.ShowAddedItems();
    // The list has followed the rows to the end, so row 3 is out of view and SelectRow has to
    // scroll back to it.
    QVERIFY(list.LastRowInView().value_or(0) > 10);
    list.SelectRow(3);
    QCOMPARE(list.currentIndex().row(), 3);
    QVERIFY(list.selectionModel()->isRowSelected(3, {}));
    const QRect row = list.visualRect(list.model()->index(3, 0));
    // The cell must lie wholly inside the viewport; a partly visible one is not enough.
    QVERIFY(list.viewport()->rect().contains(row));
  }
};

std::unique_ptr<QObject> MakeReportListTest() { return std::make_unique<ReportListTest>(); }

#include "report_list_test.moc"

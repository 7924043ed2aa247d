#include "ui/qt/report_list.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QSignalSpy>
#include <QTest>

#include "ui_tests.h"

using zorvint::ReportList;

class ReportListTest : public QObject {
  Q_OBJECT

 private slots:
  void itemsAndSubItems() {
    ReportList list;
    list.AddColumn("A");
    list.AddColumn("B");
    list.AddColumn("C");
    QCOMPARE(list.AddItem("first"), 0);
    QCOMPARE(list.AddItem("second"), 1);
    list.SetSubItem(0, 2, "c0");
    list.SetSubItem(1, 1, "b1");
    QCOMPARE(list.ItemCount(), 2);
    QCOMPARE(list.SubItem(0, 0), QStringLiteral("first"));
    QCOMPARE(list.SubItem(0, 1), QString());
    QCOMPARE(list.SubItem(0, 2), QStringLiteral("c0"));
    QCOMPARE(list.SubItem(1, 1), QStringLiteral("b1"));

    list.ShowAddedItems();
    const QAbstractItemModel& model = *list.model();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("B"));
    QCOMPARE(model.index(1, 1).data().toString(), QStringLiteral("b1"));
    // A sub-item set after its row is shown reaches the view too.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    list.SetSubItem(1, 2, "c1");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.index(1, 2).data().toString(), QStringLiteral("c1"));
  }

  // One insertion for all the items added since the event loop last ran.
  void addedItemsReachTheViewTogether() {
    ReportList list;
    list.AddColumn("A");
    QSignalSpy inserted(list.model(), &QAbstractItemModel::rowsInserted);
    for (int item = 0; item < 1000; ++item) list.AddItem(QString::number(item));
    QCOMPARE(list.model()->rowCount(), 0);
    QTRY_COMPARE(list.model()->rowCount(), 1000);
    QCOMPARE(inserted.size(), 1);
    list.AddItem("late");
    list.ShowAddedItems();
    QCOMPARE(list.model()->rowCount(), 1001);
    QCOMPARE(inserted.size(), 2);
  }

  void failedItemsAreMarked() {
    ReportList list;
    list.AddColumn("A");
    list.AddColumn("B");
    list.AddItem("good");
    list.AddItem("bad");
    list.SetSubItem(1, 1, "why");
    list.MarkFailed(1);
    list.ShowAddedItems();
    const QAbstractItemModel& model = *list.model();
    QVERIFY(!list.IsMarkedFailed(0));
    QVERIFY(list.IsMarkedFailed(1));
    QVERIFY(model.index(0, 0).data(Qt::DecorationRole).isNull());
    QVERIFY(!model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(!model.index(0, 1).data(Qt::ForegroundRole).isValid());
    QVERIFY(model.index(1, 1).data(Qt::ForegroundRole).isValid());
    // A reason too long for its column can still be read whole.
    QCOMPARE(model.index(1, 1).data(Qt::ToolTipRole).toString(), QStringLiteral("why"));
  }
};

std::unique_ptr<QObject> MakeReportListTest() { return std::make_unique<ReportListTest>(); }

#include "report_list_test.moc"

#pragma once

#include <QTimer>
#include <QTreeView>

namespace zorvint {

class ReportModel;

// A list in report style: a header of captioned columns and one line per
// item, the item's caption in the first column and its sub-items, addressed
// by column index, in the others. Items are never removed.
//
// Added items reach the view together, the next time the event loop runs or
// when ShowAddedItems is called: the view lays out its rows again on every
// insertion, so inserting one row at a time would cost more the longer the
// list grows.
class ReportList : public QTreeView {
 public:
  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  void AddColumn(const QString& caption);
  int ColumnCount() const;

  // Returns the new item's index.
  int AddItem(const QString& caption);
  // index 0 is the caption itself; 1 and up are the sub-items.
  void SetSubItem(int item, int index, const QString& text);
  QString SubItem(int item, int index) const;
  // Marks an item that stands for a failure, with the warning icon and in red.
  void MarkFailed(int item);
  bool IsMarkedFailed(int item) const;
  int ItemCount() const;

  void ShowAddedItems();

 private:
  ReportModel* model_;
  QTimer showTimer_;
};

}  // namespace zorvint

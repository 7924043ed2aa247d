#pragma once

#include <QTimer>
#include <QTreeView>
#include <cstddef>
#include <optional>

#include "ui/form/list_rows.h"

namespace zorvint {

class ReportModel;

// A list in report style: a header of captioned columns and one line per
// item, the item's caption in the first column and its sub-items, addressed
// by column index, in the others; a failed row in red with the warning icon.
// Items are never removed.
//
// Added items reach the view together, the next time the event loop runs or
// when ShowAddedItems is called: the view lays out its rows again on every
// insertion, so inserting one row at a time would cost more the longer the
// list grows. When they do, the list scrolls to its new last row if its last
// row was in view.
class ReportList : public QTreeView {
 public:
  explicit ReportList(QWidget* parent = nullptr);
  ~ReportList() override;

  void AddColumn(const QString& caption);
  int ColumnCount() const;

  // Returns the new item's index.
  int AddRow(ShownRow row);
  // index 0 is the caption itself; 1 and up are the sub-items.
  QString SubItem(int item, int index) const;
  bool IsMarkedFailed(int item) const;
  int ItemCount() const;

  void ShowAddedItems();
  // The lowest row wholly in view; none when no row is.
  std::optional<std::size_t> LastRowInView() const;
  // Scrolls the row into view and makes it the selected and current one.
  void SelectRow(int item);

 private:
  ReportModel* model_;
  QTimer showTimer_;
  bool following_ = false;
  int lastMaximum_ = 0;
};

}  // namespace zorvint

#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ui/form/list_rows.h"
#include "ui/form/window_rules.h"

namespace zorvint {

// The window's list on a list view of its own rows (owner-data, so a long
// list costs the control nothing per row): the model's columns, failed rows
// in red with the warning icon, and a tooltip with what the model says of
// the cell under the pointer. The list view's own tips are off: Wine shows
// none for a cell but the first column's.
class ReportList {
 public:
  // list: the designed ListView1, a child of owner, which gets its
  // notifications and hands them to OnNotify.
  explicit ReportList(HWND list);
  ~ReportList();
  ReportList(const ReportList&) = delete;
  ReportList& operator=(const ReportList&) = delete;

  HWND Handle() const { return list_; }
  HWND ToolTip() const { return tip_; }
  void AddColumns();
  void SetColumnWidths(int width);
  // Sizes the list and its columns and has it painted anew, whole.
  void Layout(const ListLayout& layout);

  void Add(ShownRow row) { rows_.push_back(std::move(row)); }
  const std::vector<ShownRow>& Rows() const { return rows_; }
  // Tells the control of the rows added since the last call, with one
  // message for all of them, and follows the new last row if the last row
  // was in view.
  void ShowNewRows();
  std::optional<std::size_t> LastRowInView() const;
  // Scrolls the row into view and makes it the selected and focused one.
  void SelectRow(std::size_t row);

  // The owner's WM_NOTIFY from the list or its tooltip; 0 for any other.
  LRESULT OnNotify(const NMHDR& header);

 private:
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  LRESULT CustomDraw(NMLVCUSTOMDRAW& draw);
  // The cell under a point of the list's client area.
  std::optional<std::pair<std::size_t, std::size_t>> CellAt(POINT point) const;

  HWND list_;
  HWND tip_ = nullptr;
  HIMAGELIST icons_ = nullptr;
  std::vector<ShownRow> rows_;
  std::size_t rowsShown_ = 0;
  // The cell the tip speaks of, so that it is asked again when the pointer
  // moves to another.
  std::optional<std::pair<std::size_t, std::size_t>> tipCell_;
  // Where the texts handed to the control live until it asks again.
  std::wstring cellText_;
  std::wstring tipText_;
};

}  // namespace zorvint

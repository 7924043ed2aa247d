/*
 * Serves a virtual list view from rows_, which holds the text and state of each row. Add only
 * stores a row; ShowNewRows then tells the control the new count, and the control asks for what it
 * draws through notifications that the owner must pass to OnNotify. rowsShown_ is the count last
 * announced and may lag behind rows_ in between. A tooltip over the whole list asks for its text
 * in the same way, by the cell under the pointer.
 */
#include "ui/win32/report_list.h"

#include <algorithm>

#include "ui/form/controls.h"
#include "ui/win32/wide_text.h"

namespace zorvint {

ReportList::ReportList(HWND list) : list_(list) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
  const int iconSize = GetSystemMetrics(SM_CXSMICON);
  icons_ = ImageList_Create(iconSize, iconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
  // The first icon gets index 0, the index OnNotify gives for failed rows.
  ImageList_AddIcon(icons_, LoadIconW(nullptr, IDI_WARNING));
  ListView_SetImageList(list_, icons_, LVSIL_SMALL);

  tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0, 0,
                         0, GetParent(list_), nullptr, GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The tool is the list window itself, and the tooltip subclasses it to see its mouse messages,
  // so none need relaying.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(list_);
  tool.uId = reinterpret_cast<UINT_PTR>(list_);
  // No fixed text: the tooltip sends TTN_GETDISPINFOW to the parent when it needs one.
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // A reason runs to a few lines rather than across the screen.
  SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, 400);
  // The list keeps this pointer until the destructor removes the subclass, so the object must stay
  // at its address.
  SetWindowSubclass(list_, ListProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

ReportList::~ReportList() {
  // Destroying the parent takes the list and the tooltip it owns with it, so either may be gone by
  // now.
  if (IsWindow(list_)) RemoveWindowSubclass(list_, ListProc, 0);
  if (IsWindow(tip_)) DestroyWindow(tip_);
  if (icons_ != nullptr) ImageList_Destroy(icons_);
}

// The index serves as both position and subitem, so column n shows columns[n] of a row. The
// control copies the caption, so text need not outlive its turn of the loop.
void ReportList::AddColumns() {
  int index = 0;
  for (std::string_view caption : kColumnCaptions) {
    std::wstring text = Wide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = text.data();
    column.iSubItem = index;
    ListView_InsertColumn(list_, index, &column);
    ++index;
  }
}

void ReportList::SetColumnWidths(int width) {
  for (std::size_t column = 0; column < kColumnCount; ++column)
    ListView_SetColumnWidth(list_, static_cast<int>(column), width);
}

// A list view that grows scrolls its rows within itself, and under Wine it
// leaves what it drew before where its rows moved from: stale rows and a
// second selection bar, for good. Painting it anew, whole, is cheap.
void ReportList::Layout(const ListLayout& layout) {
  // Only the size in layout.list is applied; SWP_NOMOVE makes the two zeros count for nothing.
  SetWindowPos(list_, nullptr, 0, 0, layout.list.width, layout.list.height,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  SetColumnWidths(layout.columnWidth);
  InvalidateRect(list_, nullptr, TRUE);
}

void ReportList::ShowNewRows() {
  if (rowsShown_ == rows_.size()) return;
  // Asked before the count changes, because LastRowInView reads the control's present count.
  const bool follow = FollowsLastRow(rowsShown_, LastRowInView());
  rowsShown_ = rows_.size();
  // One message for all new rows: one a row would cost the list
  // milliseconds a row.
  ListView_SetItemCountEx(list_, static_cast<int>(rowsShown_), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  // rowsShown_ is at least 1 here: rows_ only grows and has just been found to differ from the old
  // count.
  if (follow) ListView_EnsureVisible(list_, static_cast<int>(rowsShown_ - 1), FALSE);
  InvalidateRect(list_, nullptr, FALSE);
}

// With 50 rows, 10 to a page and row 40 on top, min(50, 50) - 1 gives 49, the last row. With 5
// rows from the top, min(5, 10) - 1 gives 4, so an unfilled page ends at the last row there is.
std::optional<std::size_t> ReportList::LastRowInView() const {
  const int count = ListView_GetItemCount(list_);
  const int perPage = ListView_GetCountPerPage(list_);
  if (count == 0 || perPage <= 0) return std::nullopt;
  const int top = ListView_GetTopIndex(list_);
  return static_cast<std::size_t>(std::min(count, top + perPage) - 1);
}

// New rows are announced first, so that a row just added can be selected. A row beyond the end is
// ignored and the selection stays.
void ReportList::SelectRow(std::size_t row) {
  ShowNewRows();
  if (row >= rowsShown_) return;
  const int item = static_cast<int>(row);
  // Item -1 means every item, so this clears the old selection and focus before the new one is
  // set.
  ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list_, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list_, item, FALSE);
}

std::optional<std::pair<std::size_t, std::size_t>> ReportList::CellAt(POINT point) const {
  LVHITTESTINFO hit{};
  hit.pt = point;
  if (ListView_SubItemHitTest(list_, &hit) < 0 || hit.iItem < 0 || hit.iSubItem < 0) return std::nullopt;
  const auto row = static_cast<std::size_t>(hit.iItem), column = static_cast<std::size_t>(hit.iSubItem);
  if (row >= rowsShown_ || column >= kColumnCount) return std::nullopt;
  return std::make_pair(row, column);
}

LRESULT CALLBACK ReportList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
  auto* self = reinterpret_cast<ReportList*>(data);
  if (message == WM_MOUSEMOVE) {
    // The tip follows the cell: another cell asks for its text again.
    const auto cell = self->CellAt({static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
    if (cell != self->tipCell_) {
      self->tipCell_ = cell;
      SendMessageW(self->tip_, TTM_POP, 0, 0);
    }
  }
  return DefSubclassProc(list, message, wParam, lParam);
}

LRESULT ReportList::OnNotify(const NMHDR& header) {
  if (header.hwndFrom == tip_ && header.code == TTN_GETDISPINFOW) {
    auto& request = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
    POINT point{};
    // The request carries no position, so the cell comes from where the pointer is now.
    GetCursorPos(&point);
    ScreenToClient(list_, &point);
    tipCell_ = CellAt(point);
    tipText_ = tipCell_ ? Wide(ToolTipFor(rows_[tipCell_->first], tipCell_->second)) : std::wstring();
    // The tooltip reads this pointer after the return, so the text lives in a member and not in a
    // local.
    request.lpszText = tipText_.data();
    request.szText[0] = L'\0';
    request.hinst = nullptr;
    return 0;
  }
  if (header.hwndFrom != list_) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
      if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= rows_.size()) return 0;
      const ShownRow& row = rows_[static_cast<std::size_t>(item.iItem)];
      // cchTextMax counts the terminator: room for 260 takes at most 259 characters, and longer
      // text is cut. The check above zero keeps cchTextMax - 1 from becoming a huge unsigned
      // length.
      if ((item.mask & LVIF_TEXT) && item.iSubItem >= 0 && static_cast<std::size_t>(item.iSubItem) < kColumnCount &&
          item.cchTextMax > 0) {
        cellText_ = Wide(row.columns[static_cast<std::size_t>(item.iSubItem)]);
        const std::size_t length = std::min(cellText_.size(), static_cast<std::size_t>(item.cchTextMax - 1));
        std::copy_n(cellText_.c_str(), length, item.pszText);
        item.pszText[length] = L'\0';
      }
      // I_IMAGENONE leaves a row that has not failed without an icon.
      if (item.mask & LVIF_IMAGE) item.iImage = row.failed ? 0 : I_IMAGENONE;
      return 0;
    }
    case NM_CUSTOMDRAW:
      return CustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
  }
  return 0;
}

// Failed rows in the colour both windows give them.
LRESULT ReportList::CustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      // Without this answer the control would send no CDDS_ITEMPREPAINT, and no row would be
      // coloured.
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (draw.nmcd.dwItemSpec < rows_.size() && rows_[draw.nmcd.dwItemSpec].failed)
        draw.clrText = RGB(kFailedRowColour.red, kFailedRowColour.green, kFailedRowColour.blue);
      return CDRF_DODEFAULT;
  }
  return CDRF_DODEFAULT;
}

}  // namespace zorvint

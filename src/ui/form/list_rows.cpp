/*
 * Turns a run's results, recoded files and failures alike, into four column texts and a failed
 * flag, which the tooltip rule then reads to choose its text.
 */
#include "ui/form/list_rows.h"

#include "translit/encoding.h"
#include "ui/form/messages.h"

namespace zorvint {

Text ShownField(const Text& field) {
  Text shown = field.substr(0, field.find(U'\0'));
  const Text::size_type last = shown.find_last_not_of(U' ');
  shown.resize(last == Text::npos ? 0 : last + 1);
  return shown;
}

ShownRow RowFor(const ListRow& row) {
  return {{row.Name, ShownField(row.Title), ShownField(row.Artist), ShownField(row.Album)}, false};
}

ShownRow RowFor(const FileFailure& failure) {
  return {{failure.name, DecodeUtf8(FileFailureText(failure)).value_or(Text()), Text(), Text()}, true};
}

Text ToolTipFor(const ShownRow& row, std::size_t column) {
  if (row.failed) return row.columns[1];
  return column < row.columns.size() ? row.columns[column] : Text();
}

bool FollowsLastRow(std::size_t rowsBefore, std::optional<std::size_t> lastRowInView) {
  if (rowsBefore == 0) return true;
  // With 10 rows before, index 9 in view gives 10 >= 10 and the list scrolls; index 8 leaves it
  // where it is.
  return lastRowInView && *lastRowInView + 1 >= rowsBefore;
}

}  // namespace zorvint

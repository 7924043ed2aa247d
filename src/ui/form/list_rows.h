#pragma once

// How a run's rows become the lines of the window's list, whatever the
// toolkit: their columns, their tooltips, and where the list scrolls.

#include <array>
#include <cstddef>
#include <optional>

#include "run/list_row.h"
#include "run/run_sink.h"
#include "translit/text.h"
#include "ui/form/controls.h"

namespace zorvint {

struct ShownRow {
  std::array<Text, kColumnCount> columns;
  bool failed = false;
};

// A tag field as the list shows it: up to its first code 0, trailing spaces
// cut, so that a short text in its 30-character field is not drawn with a
// tail that the list would end in "…". Only the display: the bytes on disk
// keep their filler.
Text ShownField(const Text& field);

// Файл, Title, Artist, Album.
ShownRow RowFor(const ListRow& row);
// The name, and the reason in the Title column; the row is marked failed.
ShownRow RowFor(const FileFailure& failure);

// What a cell's tooltip says: on a failed row the whole reason, wherever the
// pointer is on it, since the Title column is too narrow for most reasons;
// elsewhere the cell's own text, for a text its column cuts. Empty: no tip.
Text ToolTipFor(const ShownRow& row, std::size_t column);

// Whether, when new rows reach the list during a run, the list scrolls to
// the new last row: it follows the run as long as its last row was in view,
// and leaves a user who scrolled away where he is. lastRowInView is the index
// of the lowest row wholly in view, none when no row is.
bool FollowsLastRow(std::size_t rowsBefore, std::optional<std::size_t> lastRowInView);

}  // namespace zorvint

/*
 * Checks the rules behind the window without opening one: how a run ends, what a close request
 * does meanwhile, and how rows appear in the list. A WindowRun is told of rows and progress as
 * files are done, and Ended then sums them up as a row to select, a warning and whether to close.
 * The list tests turn results into rows of four columns, then ask for tooltips and scrolling.
 * Clocks are fixed at zero, so nothing depends on real time.
 */
#include "ui/form/window_run.h"

#include <gtest/gtest.h>

#include "ui/form/list_rows.h"

using namespace zorvint;
using namespace std::string_literals;

namespace {

TEST(WindowRunTest, CloseDuringARunStopsItThenCloses) {
  // An empty optional stands for no run going on, and then the window may close at once.
  std::optional<WindowRun> run;
  EXPECT_EQ(AnswerToClose(run), CloseAnswer::CloseNow);
  run.emplace(0, [] { return 0LL; });
  EXPECT_EQ(AnswerToClose(run), CloseAnswer::StopRunThenClose);
  EXPECT_TRUE(run->Feedback().Progress(1, 3).goOn);
  // Asking to close does not interrupt the file in hand: the next Progress call answers that the
  // run must not go on, and Ended passes the wish to close on.
  run->CloseAsked();
  EXPECT_FALSE(run->Feedback().Progress(2, 3).goOn);
  EXPECT_TRUE(run->Ended().close);
}

// The warning counts the failed files of this run only, and the row to
// select is this run's first failed one, counted after the earlier rows.
TEST(WindowRunTest, TheEndOfARun) {
  const struct {
    const char* name;
    std::vector<bool> failed;
    std::optional<std::size_t> rowToSelect;
    std::optional<std::string> warning;
  } cases[] = {
      {"all done", {false, false}, std::nullopt, std::nullopt},
      {"nothing at all", {}, std::nullopt, std::nullopt},
      {"two failed",
       {false, true, false, true},
       7,
       "Не удалось обработать файлов: 2 из 4.\nПричины указаны в списке, в колонке «Title»."},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Six rows are in the list before this run. With failures at positions 1 and 3 of four files,
    // the first failed row is 6 + 1 = 7, while the warning counts 2 of 4.
    WindowRun run(6, [] { return 0LL; });
    std::size_t done = 0;
    for (bool failed : row.failed) {
      run.RowAdded(failed);
      run.Feedback().Progress(++done, row.failed.size());
    }
    const WindowRun::End end = run.Ended();
    EXPECT_EQ(end.rowToSelect, row.rowToSelect);
    EXPECT_EQ(end.warning, row.warning);
    EXPECT_FALSE(end.close);
  }
}

// The cut at the zero comes before the trimming: "Pesnya \0 " first becomes "Pesnya " and then
// "Pesnya". The s suffix keeps the zeros in the literals, which would otherwise end there. Leading
// spaces and tabs stay.
TEST(ListRowsTest, FieldsUpToTheirFirstZeroWithoutTrailingSpaces) {
  const struct {
    Text field, shown;
  } cases[] = {
      {U"Pesnya                        ", U"Pesnya"},
      {U"Pesnya\0junk   "s, U"Pesnya"},
      {U"  two  words  ", U"  two  words"},
      {U"Pesnya \0 "s, U"Pesnya"},
      {U"                              ", U""},
      {U"\0Pesnya"s, U""},
      {U"tab\t", U"tab\t"},
      {U"", U""},
  };
  for (const auto& row : cases) EXPECT_EQ(ShownField(row.field), row.shown);
  const ShownRow shown = RowFor(ListRow{U"Kino - Gruppa krovi.mp3", U"Gruppa krovi                  ",
                                        U"Kino                          ", U"                              "});
  EXPECT_EQ(shown.columns, (std::array<Text, 4>{U"Kino - Gruppa krovi.mp3", U"Gruppa krovi", U"Kino", U""}));
  EXPECT_FALSE(shown.failed);
}

TEST(ListRowsTest, AFailedRowAndTheTooltips) {
  const ShownRow failed =
      RowFor(FileFailure{FileFailureKind::OpenFailed, U"Город.mp3", std::make_error_code(std::errc::permission_denied)});
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.columns, (std::array<Text, 4>{U"Город.mp3", U"Не удалось открыть: нет доступа", U"", U""}));
  // The reason is stored in the second column only, yet pointing at any column of a failed row has
  // to show it.
  for (std::size_t column = 0; column < kColumnCount; ++column)
    EXPECT_EQ(ToolTipFor(failed, column), U"Не удалось открыть: нет доступа");
  const ShownRow done = RowFor(ListRow{U"Veter.mp3", U"Pesnya", U"Veter", U""});
  EXPECT_EQ(ToolTipFor(done, 0), U"Veter.mp3");
  EXPECT_EQ(ToolTipFor(done, 2), U"Veter");
  EXPECT_EQ(ToolTipFor(done, 3), U"");
}

TEST(ListRowsTest, TheListFollowsItsLastRowUnlessScrolledAway) {
  // The row in view is an index counted from 0, so 39 is the last of 40 rows.
  const struct {
    const char* name;
    std::size_t rowsBefore;
    std::optional<std::size_t> lastRowInView;
    bool follows;
  } cases[] = {
      {"empty list", 0, std::nullopt, true},
      {"last row in view", 40, 39, true},
      {"scrolled up", 40, 20, false},
      {"no row in view (no height)", 40, std::nullopt, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FollowsLastRow(row.rowsBefore, row.lastRowInView), row.follows);
  }
}

}  // namespace

#include "ui/form/window_rules.h"

#include <gtest/gtest.h>

#include <set>

#include "ui/form/controls.h"

using namespace zorvint;

namespace {

TEST(WindowRulesTest, ListFollowsTheOuterSize) {
  const struct {
    const char* name;
    Size outer;
    ListLayout expected;
  } rows[] = {
      {"designed frame", {531, 364}, {{516, 174}, 127}},
      {"100 pixels wider", {631, 364}, {{616, 174}, 152}},
      {"a quarter rounds to the nearest", {533, 400}, {{518, 210}, 128}},
      {"too small for the list", {14, 189}, {{0, 0}, 0}},
      {"list narrower than 8", {20, 200}, {{5, 10}, 0}},
      {"minimised far off", {-32000, -32000}, {{0, 0}, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ListLayoutFor(row.outer), row.expected);
  }
  EXPECT_EQ(LoadColumnWidth(513), 128);
}

// At 144 dpi every designed pixel counts one and a half, the list's margins
// too, so that the list still ends inside the window.
TEST(WindowRulesTest, PlacesAndTheListScaleWithTheResolution) {
  EXPECT_EQ(Scaled(Rect{3, 150, 513, 174}, 96), (Rect{3, 150, 513, 174}));
  EXPECT_EQ(Scaled(Rect{3, 150, 513, 174}, 144), (Rect{5, 225, 769, 261}));
  // Edges are rounded, not sizes: boxes that meet at 96 dpi still meet.
  const Rect text1 = Scaled(Rect{269, 17, 211, 21}, 120), command2 = Scaled(Rect{480, 17, 29, 21}, 120);
  EXPECT_EQ(text1.left + text1.width, command2.left);
  EXPECT_EQ(Scaled(7, 192), 14);
  EXPECT_EQ(ListLayoutFor({531, 364}, 96), ListLayoutFor({531, 364}));
  // The window at 144 dpi: its outer size scaled from the designed one.
  EXPECT_EQ(ListLayoutFor({797, 546}, 144), (ListLayout{{775, 261}, 191}));
}

TEST(WindowRulesTest, DefaultsFromTheProgramsFolder) {
  const std::filesystem::path folder = std::filesystem::path(u8"C:\\Программы\\Зорвинт");
  const FolderFields fields = LoadDefaults(folder);
  EXPECT_EQ(fields.source, folder);
  auto expected = folder.native();
  expected += std::filesystem::path::preferred_separator;
  expected += std::filesystem::path("OUTMP3").native();
  EXPECT_EQ(fields.output.native(), expected);
  // A folder that ends in a separator keeps it, and gets one more.
  const auto root = std::filesystem::path("/").make_preferred();
  auto doubled = root.native();
  doubled += root.native();
  doubled += std::filesystem::path("OUTMP3").native();
  EXPECT_EQ(LoadDefaults(root).output.native(), doubled);
}

TEST(WindowRulesTest, OnlyACheckedBoxCounts) {
  for (CheckState state : {CheckState::Unchecked, CheckState::Checked, CheckState::Grayed}) {
    SCOPED_TRACE(static_cast<int>(state));
    const bool checked = state == CheckState::Checked;
    const RecodeOptions names = OptionsFromFields("in", "out", state, CheckState::Unchecked);
    EXPECT_EQ(names.RecodeNames, checked);
    EXPECT_FALSE(names.TagsFromNames);
    const RecodeOptions tags = OptionsFromFields("in", "out", CheckState::Unchecked, state);
    EXPECT_EQ(tags.TagsFromNames, checked);
    EXPECT_FALSE(tags.RecodeNames);
    EXPECT_EQ(CopyGroupVisible(state), checked);
  }
  const RecodeOptions options = OptionsFromFields("in", "out", CheckState::Checked, CheckState::Checked);
  EXPECT_EQ(options.SourceFolder, "in");
  EXPECT_EQ(options.OutputFolder, "out");
}

TEST(WindowRulesTest, Option1ShowsTheCopyGroupByItsIndex) {
  EXPECT_TRUE(Option1ShowsCopyGroup(Control(ControlId::Option1).arrayIndex));
  EXPECT_FALSE(Option1ShowsCopyGroup(0));
}

TEST(WindowRulesTest, AGrayedBoxIsCheckedByAClickAndThenToggles) {
  EXPECT_EQ(StateAfterClick(CheckState::Grayed), CheckState::Checked);
  EXPECT_EQ(StateAfterClick(CheckState::Checked), CheckState::Unchecked);
  EXPECT_EQ(StateAfterClick(CheckState::Unchecked), CheckState::Checked);
}

// What a window cannot show well: two controls of one name, a container
// that is not a group box or comes after its children, tab indexes that are
// not 0 to N-1 in order.
TEST(ControlsTest, TableIsWhole) {
  std::set<std::string_view> seen{kWindowName};
  int tabIndex = 0;
  for (const DesignedControl& control : Controls()) {
    SCOPED_TRACE(std::string(control.name));
    EXPECT_TRUE(seen.insert(control.name).second);
    EXPECT_TRUE(seen.contains(control.container));
    if (control.container != kWindowName) {
      EXPECT_EQ(Control(control.container).kind, ControlKind::GroupBox);
    }
    EXPECT_EQ(&Control(control.id), &control);
    EXPECT_EQ(control.tabIndex, tabIndex++);
    EXPECT_GT(control.place.width, 0);
    EXPECT_GT(control.place.height, 0);
  }
  EXPECT_EQ(seen.size(), 16u);
  EXPECT_EQ(Control("Option1").arrayIndex, 1);
  EXPECT_EQ(CaptionText(Control("Label3")), "Сайт: " + std::string(SiteAddress()));
  EXPECT_EQ(CaptionText(Control("Label1")), "Из папки:");
  EXPECT_TRUE(SiteUrl().ends_with(SiteAddress()));
  EXPECT_NE(SiteUrl().find("://"), std::string::npos);
  EXPECT_THROW(Control("Form2"), std::out_of_range);
}

}  // namespace

#include "ui/form/window_rules.h"

#include <cmath>

namespace zorvint {
namespace {

constexpr float kListWidthMargin = 15;
constexpr float kListHeightMargin = 190;

int WholePixels(float value) { return value <= 0 ? 0 : static_cast<int>(std::lround(value)); }

}  // namespace

ListLayout ListLayoutFor(Size outer) {
  ListLayout layout;
  layout.list = {WholePixels(static_cast<float>(outer.width) - kListWidthMargin),
                 WholePixels(static_cast<float>(outer.height) - kListHeightMargin)};
  layout.columnWidth = WholePixels(static_cast<float>(layout.list.width) / 4 - 2);
  return layout;
}

int LoadColumnWidth(int listWidth) { return listWidth / 4; }

FolderFields LoadDefaults(const std::filesystem::path& programFolder) {
  auto output = programFolder.native();
  output += std::filesystem::path::preferred_separator;
  output += std::filesystem::path("OUTMP3").native();
  return {programFolder, std::filesystem::path(output)};
}

RecodeOptions OptionsFromFields(const std::filesystem::path& text1, const std::filesystem::path& text2,
                                CheckState check1, CheckState check3) {
  RecodeOptions options;
  options.SourceFolder = text1;
  options.OutputFolder = text2;
  options.RecodeNames = check1 == CheckState::Checked;
  options.TagsFromNames = check3 == CheckState::Checked;
  return options;
}

bool CopyGroupVisible(CheckState check1) { return check1 == CheckState::Checked; }

CheckState StateAfterClick(CheckState state) {
  return state == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked;
}

}  // namespace zorvint

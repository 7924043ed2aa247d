/*
 * Computes the window's layout, default folders and run options from plain values, without
 * touching a control. Places are scaled from the designed resolution, while the list's size is
 * worked out afresh from the window's outer size.
 */
#include "ui/form/window_rules.h"

#include <cmath>

namespace zorvint {
namespace {

constexpr float kListWidthMargin = 15;
constexpr float kListHeightMargin = 190;
constexpr float kColumnMargin = 2;

int WholePixels(float value) { return value <= 0 ? 0 : static_cast<int>(std::lround(value)); }

}  // namespace

int Scaled(int designedPixels, int dpi) {
  const long long scaled = static_cast<long long>(designedPixels) * dpi;
  // Halves away from zero, as MulDiv rounds.
  return static_cast<int>((scaled >= 0 ? scaled + kDesignedDpi / 2 : scaled - kDesignedDpi / 2) / kDesignedDpi);
}

Rect Scaled(const Rect& designed, int dpi) {
  const int left = Scaled(designed.left, dpi), top = Scaled(designed.top, dpi);
  // The width is the distance between rounded edges: left 3 and width 3 at 144 dpi give edges 5
  // and 9, so width 4, where scaling the width alone would give 5.
  return {left, top, Scaled(designed.left + designed.width, dpi) - left,
          Scaled(designed.top + designed.height, dpi) - top};
}

ListLayout ListLayoutFor(Size outer, int dpi) {
  const float scale = static_cast<float>(dpi) / kDesignedDpi;
  ListLayout layout;
  // An outer size of 531 by 370 at 96 dpi gives a list of 516 by 180 and columns of 127.
  layout.list = {WholePixels(static_cast<float>(outer.width) - kListWidthMargin * scale),
                 WholePixels(static_cast<float>(outer.height) - kListHeightMargin * scale)};
  layout.columnWidth = WholePixels(static_cast<float>(layout.list.width) / 4 - kColumnMargin * scale);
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

bool Option1ShowsCopyGroup(int index) { return index == Control(ControlId::Option1).arrayIndex; }

CheckState StateAfterClick(CheckState state) {
  return state == CheckState::Checked ? CheckState::Unchecked : CheckState::Checked;
}

}  // namespace zorvint

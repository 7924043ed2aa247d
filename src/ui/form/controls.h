#pragma once

// The window as designed: every control with its container, its place in
// pixels within the container's client area, its tab index, its caption and
// the state it starts in. Both windows create their controls from this table.

#include <cstddef>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace zorvint {

struct Rect {
  int left, top, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width, height;
  friend bool operator==(const Size&, const Size&) = default;
};

// 0, 1 and 2, as the system counts check box states; only Checked counts
// as checked anywhere.
enum class CheckState { Unchecked = 0, Checked = 1, Grayed = 2 };

enum class ControlKind { GroupBox, CheckBox, OptionButton, Label, TextField, PushButton, ReportList };

// Every control of the window, in tab-index order, which is the order of
// the table: a window keeps its controls in an array of kControlCount
// indexed by it and dispatches its events on it.
enum class ControlId {
  Command1,
  Text1,
  Command2,
  ListView1,
  Frame1,
  Label1,
  Option1,
  Check1,
  Check2,
  Check3,
  Frame2,
  Command3,
  Text2,
  Label2,
  Label3,
};
inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Label3) + 1;
constexpr std::size_t IndexOf(ControlId id) { return static_cast<std::size_t>(id); }

struct DesignedControl {
  ControlId id;
  std::string_view name;
  std::string_view container;
  ControlKind kind;
  // A label keeps only the top-left corner and takes the size of its text.
  Rect place;
  int tabIndex;
  std::string_view caption;  // UTF-8
  CheckState state = CheckState::Unchecked;
  // Option1 is a control array of which only this member exists.
  int arrayIndex = -1;
};

inline constexpr std::string_view kWindowName = "Form1";
inline constexpr std::string_view kWindowCaption = "Зорвинт V1.1 beta";
inline constexpr Size kClientSize{523, 337};

// In tab-index order, kControlCount of them, each at the index of its id.
std::span<const DesignedControl> Controls();
const DesignedControl& Control(ControlId id);
// Throws std::out_of_range for a name not in the table.
const DesignedControl& Control(std::string_view name);

inline constexpr std::string_view kColumnCaptions[] = {"Файл", "Title", "Artist", "Album"};
inline constexpr std::size_t kColumnCount = std::size(kColumnCaptions);

// The text of a failed file's row, which also has the warning icon.
struct Colour {
  int red, green, blue;
};
inline constexpr Colour kFailedRowColour{0xB0, 0x00, 0x00};

// The caption a window shows: the table's, but for Label3, whose text is
// "Сайт: " and the address the program was built with.
std::string CaptionText(const DesignedControl& control);
std::string SiteLabelText();
std::string_view SiteAddress();
// The address as a browser takes it typed: one without a scheme is a web
// address ("zorvint.example" is "http://zorvint.example").
std::string SiteUrl();

}  // namespace zorvint

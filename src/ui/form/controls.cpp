/*
 * Holds the window's design as one constant table and answers lookups in it by id or by name.
 * Static assertions tie the table to ControlId at compile time, which lets the lookup by id be a
 * plain index. The site's address comes from kSiteAddress, and the label text and the URL are both
 * built from it on each call.
 */
#include "ui/form/controls.h"

#include <stdexcept>

#include "ui/form/site_address.h"

namespace zorvint {
namespace {

using enum ControlKind;

// A row's position must equal its id's value, so a new control goes in at the same place here and
// in ControlId. Left and top count from the container named in the row: Command3's 216 is measured
// within Frame2, not Form1.
constexpr DesignedControl kControls[] = {
    {ControlId::Command1, "Command1", "Form1", PushButton, {270, 45, 243, 29}, 0, "Перекодировать"},
    {ControlId::Text1, "Text1", "Form1", TextField, {269, 17, 211, 21}, 1, "E:\\Зорвинт"},
    {ControlId::Command2, "Command2", "Form1", PushButton, {483, 17, 29, 21}, 2, "..."},
    {ControlId::ListView1, "ListView1", "Form1", ReportList, {3, 150, 513, 174}, 3, ""},
    {ControlId::Frame1, "Frame1", "Form1", GroupBox, {3, 3, 256, 145}, 4, "Настройки: "},
    {ControlId::Label1, "Label1", "Form1", Label, {270, 3, 50, 13}, 5, "Из папки:"},
    {ControlId::Option1,
     "Option1",
     "Frame1",
     OptionButton,
     {9, 108, 187, 25},
     6,
     "Копировать перекодированные MP3 в другую папку",
     CheckState::Checked,
     1},
    {ControlId::Check1, "Check1", "Frame1", CheckBox, {15, 15, 148, 16}, 7, "Перекод. имена файлов", CheckState::Checked},
    {ControlId::Check2, "Check2", "Frame1", CheckBox, {15, 36, 136, 13}, 8, "Перекод. MP3 Теги", CheckState::Grayed},
    {ControlId::Check3, "Check3",
     "Frame1",
     CheckBox,
     {15, 54, 238, 40},
     9,
     "Если нет Тегов, создавать их из имени файлов, по шаблону: если есть \"-\" или по пробелу \" \"",
     CheckState::Checked},
    {ControlId::Frame2, "Frame2", "Form1", GroupBox, {261, 78, 253, 70}, 10, "Копирование:"},
    {ControlId::Command3, "Command3", "Frame2", PushButton, {216, 39, 31, 22}, 11, "..."},
    {ControlId::Text2, "Text2", "Frame2", TextField, {6, 39, 208, 22}, 12, "Text2"},
    {ControlId::Label2, "Label2", "Frame2", Label, {6, 18, 230, 13}, 13, "Копировать перекодированные MP3 в папку:"},
    {ControlId::Label3, "Label3", "Form1", Label, {399, 0, 125, 13}, 14, ""},
};

}  // namespace

// The array takes its length from its rows, so a forgotten or extra row stops the build here.
static_assert(std::size(kControls) == kControlCount);

// Compares only the ids; the tab index column is not checked and has to be kept in step by hand.
constexpr bool InIdOrder() {
  for (std::size_t k = 0; k < kControlCount; ++k)
    if (IndexOf(kControls[k].id) != k) return false;
  return true;
}
static_assert(InIdOrder(), "the table lists the controls in the order of their ids");

std::span<const DesignedControl> Controls() { return kControls; }

// Does no range check: it relies on the id being one of the enumerators.
const DesignedControl& Control(ControlId id) { return kControls[IndexOf(id)]; }

// Searches row by row for an exact, case-sensitive match.
const DesignedControl& Control(std::string_view name) {
  for (const DesignedControl& control : kControls)
    if (control.name == name) return control;
  throw std::out_of_range("no control named " + std::string(name));
}

std::string_view SiteAddress() { return kSiteAddress; }

// Label3's caption in the table is empty, so a caller that shows captions should take them from
// here, not from the row.
std::string CaptionText(const DesignedControl& control) {
  return control.id == ControlId::Label3 ? SiteLabelText() : std::string(control.caption);
}

std::string SiteUrl() {
  const std::string address(kSiteAddress);
  return address.find("://") == std::string::npos ? "http://" + address : address;
}

std::string SiteLabelText() { return "Сайт: " + std::string(kSiteAddress); }

}  // namespace zorvint

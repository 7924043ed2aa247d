// The Win32 window as it opens and as its controls are clicked.

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <filesystem>

#include "ui/form/controls.h"
#include "ui/win32/container_frame.h"
#include "ui/win32/designed_font.h"
#include "designed_places.h"
#include "window_harness.h"

namespace {

using zorvint::CheckState;

// The folder of the running test executable, against which LoadDefaults checks the two folder
// fields.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path().native();
}

// Text size in the window's font.
SIZE Extent(HFONT font, const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  // The screen's DC comes with a font of its own: the window's is selected for the measurement,
  // and the previous one goes back before the DC is released.
  HGDIOBJ previous = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return size;
}

// The height a caption takes wrapped into width.
RECT Wrapped(HFONT font, const std::wstring& text, int width) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  RECT area{0, 0, width, 0};
  // DT_CALCRECT draws nothing and only adjusts area: bottom becomes the height of the wrapped
  // lines.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return area;
}

TEST(Win32Form1, DesignedPlaces) {
  WindowHarness harness;
  // The window is not shown here, so these are the places as they stand before any Show.
  for (const auto& row : zorvint::testing::kDesignedPlaces) {
    SCOPED_TRACE(row.name);
    HWND control = harness.Control(row.name);
    ASSERT_NE(control, nullptr);
    // A place counts from the control's direct parent, so a control designed inside a frame must
    // be a child of that frame for its numbers to hold.
    const HWND container =
        std::string_view(row.container) == "Form1" ? harness.window().Handle() : harness.Control(row.container);
    EXPECT_EQ(GetParent(control), container);
    EXPECT_EQ(PlaceInParent(control), (ScreenRect{row.left, row.top, row.width, row.height}));
  }
  RECT client{};
  GetClientRect(harness.window().Handle(), &client);
  EXPECT_EQ(client.right, 523);
  EXPECT_EQ(client.bottom, 337);
  const LONG style = GetWindowLongW(harness.window().Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_MAXIMIZEBOX);
}

// Sized to the text plus the 2 pixels glyphs overhang, over the
// container's background, and the container shows all of it.
TEST(Win32Form1, LabelsSizeToTheirText) {
  WindowHarness harness;
  // Only the top left corner is a fixed number; width and height depend on the font the window got
  // and are measured below.
  const struct {
    const char* name;
    const char* container;
    POINT topLeft;
  } labels[] = {{"Label1", "Form1", {270, 3}}, {"Label2", "Frame2", {6, 18}}, {"Label3", "Form1", {399, 0}}};
  for (const auto& row : labels) {
    SCOPED_TRACE(row.name);
    HWND label = harness.Control(row.name);
    const ScreenRect place = PlaceInParent(label);
    EXPECT_EQ(place.left, row.topLeft.x);
    EXPECT_EQ(place.top, row.topLeft.y);
    const SIZE text = Extent(harness.window().Font(), WindowText(label));
    EXPECT_EQ(place.width, text.cx + 2);
    EXPECT_GE(place.height, text.cy);
    RECT inside{};
    GetClientRect(GetParent(label), &inside);
    EXPECT_LE(place.left + place.width, inside.right - 2);

    HDC dc = CreateCompatibleDC(nullptr);
    // The message is sent by hand with a memory DC, and the parent prepares that DC as it would
    // for painting the label. A new DC starts out OPAQUE, so TRANSPARENT can only come from the
    // handler.
    SendMessageW(GetParent(label), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    DeleteDC(dc);
  }
}

TEST(Win32Form1, Texts) {
  WindowHarness harness;
  EXPECT_EQ(WindowText(harness.window().Handle()), L"Зорвинт V1.1 beta");
  const struct {
    const char* name;
    const wchar_t* text;
  } captions[] = {
      {"Frame1", L"Настройки: "},
      {"Check1", L"Перекод. имена файлов"},
      {"Check2", L"Перекод. MP3 Теги"},
      {"Check3", L"Если нет Тегов, создавать их из имени файлов, по шаблону: если есть \"-\" или по пробелу \" \""},
      {"Option1", L"Копировать перекодированные MP3 в другую папку"},
      {"Label1", L"Из папки:"},
      {"Command2", L"..."},
      {"Command1", L"Перекодировать"},
      {"Frame2", L"Копирование:"},
      {"Label2", L"Копировать перекодированные MP3 в папку:"},
      {"Command3", L"..."},
  };
  for (const auto& caption : captions) {
    SCOPED_TRACE(caption.name);
    EXPECT_EQ(harness.Text(caption.name), caption.text);
  }
  const std::string address(zorvint::SiteAddress());
  // Widening the address char by char is right only as long as it is plain ASCII.
  EXPECT_EQ(harness.Text("Label3"), L"Сайт: " + std::wstring(address.begin(), address.end()));
  std::vector<std::wstring> headers;
  for (int column = 0; column < 4; ++column) {
    wchar_t text[64] = {};
    LVCOLUMNW header{};
    header.mask = LVCF_TEXT;
    header.pszText = text;
    header.cchTextMax = 64;
    ASSERT_TRUE(ListView_GetColumn(harness.Control("ListView1"), column, &header));
    headers.push_back(text);
  }
  EXPECT_EQ(headers, (std::vector<std::wstring>{L"Файл", L"Title", L"Artist", L"Album"}));

  // The program's icon, and it draws.
  const auto icon = reinterpret_cast<HICON>(GetClassLongPtrW(harness.window().Handle(), GCLP_HICON));
  ASSERT_NE(icon, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // The negative height makes the rows run from the top down. At 32 bits a pixel the rows have no
  // padding, so the whole bitmap reads as 32 * 32 consecutive values.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL));
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // A valid handle could still draw nothing visible, so more than 100 of the 1024 pixels must
  // differ from black. The mask drops the top byte, which is not part of the colour.
  EXPECT_GT(std::count_if(pixels, pixels + 32 * 32, [](std::uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; }), 100);
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// What the build puts into every program that shows the window.
TEST(Win32Form1, ProgramResourcesHoldTheIconAndTheVersion) {
  // A null module means the running executable, so the resources looked up are those linked into
  // this test program.
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The size is 0 for a program without version information; the vector is then empty and the test
  // ends at the next line.
  std::vector<char> version(GetFileVersionInfoSizeW(program, nullptr));
  ASSERT_FALSE(version.empty());
  ASSERT_TRUE(GetFileVersionInfoW(program, 0, static_cast<DWORD>(version.size()), version.data()));
  void* text = nullptr;
  UINT length = 0;
  // Nothing is copied: text points into version, which has to live until the comparison is done.
  ASSERT_TRUE(VerQueryValueW(version.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &text, &length));
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(text)), L"1.1");
}

// In the font the window actually got: a check box's caption beside its
// 13-pixel box, a push button's inside its edges, a frame's title on its
// line.
TEST(Win32Form1, CaptionsFitTheirBoxesInTheChosenFont) {
  WindowHarness harness;
  const HFONT font = harness.window().Font();
  const std::wstring face = zorvint::FaceOf(font);
  // Any one of the designed faces will do. On failure the message narrows the face's name char by
  // char, which is enough to read an ASCII name.
  EXPECT_TRUE(std::any_of(std::begin(zorvint::kDesignedFaces), std::end(zorvint::kDesignedFaces),
                          [&](const wchar_t* designed) { return face == designed; }))
      << std::string(face.begin(), face.end());
  for (const char* name : {"Check1", "Check2", "Check3", "Option1"}) {
    SCOPED_TRACE(name);
    const ScreenRect box = PlaceInParent(harness.Control(name));
    // What is left for the text: the width of the menu check mark is taken for the box, and 4
    // pixels for the gap. With a mark of 13, a control 200 wide leaves 183.
    const int textWidth = box.width - GetSystemMetrics(SM_CXMENUCHECK) - 4;
    const RECT needed = Wrapped(font, WindowText(harness.Control(name)), textWidth);
    // The right edge moves past textWidth when a single word is wider than the line, the bottom
    // past the box when the text wraps into too many lines.
    EXPECT_LE(needed.right, textWidth);
    EXPECT_LE(needed.bottom, box.height);
  }
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    SCOPED_TRACE(name);
    const ScreenRect box = PlaceInParent(harness.Control(name));
    const SIZE text = Extent(font, WindowText(harness.Control(name)));
    EXPECT_LE(text.cx + 6, box.width);
    EXPECT_LE(text.cy + 4, box.height);
  }
  for (const char* name : {"Frame1", "Frame2"}) {
    SCOPED_TRACE(name);
    const SIZE text = Extent(font, WindowText(harness.Control(name)));
    EXPECT_LE(text.cx + 16, PlaceInParent(harness.Control(name)).width);
  }
}

// A 32-bit picture that GDI draws into.
class Picture {
 public:
  // GDI reaches bits_ only while bitmap_ is selected into dc_, which therefore lasts for the
  // object's whole life. The negative height puts row 0 at the top, as the index in Ink expects.
  Picture(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    previous_ = SelectObject(dc_, bitmap_);
  }
  ~Picture() {
    // A bitmap cannot be deleted while a DC has it selected, so the previous one goes back first.
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Whether the pixel is dark, judged by its lowest byte, the blue one: 0x7F is ink, 0x80 is not.
  // The bounds are tested before the read, so a point outside the picture is simply no ink and
  // callers may shift coordinates freely.
  bool Ink(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ &&
           (static_cast<const std::uint32_t*>(bits_)[y * width_ + x] & 0xFF) < 0x80;
  }
  // The first column with ink in the rows above rows.
  int LeftmostInk(int rows) const {
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. A
    // picture without ink in these rows gives -1.
    for (int x = 0; x < width_; ++x)
      for (int y = 0; y < rows; ++y)
        if (Ink(x, y)) return x;
    return -1;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  // Belongs to bitmap_ and is gone once that is deleted.
  void* bits_ = nullptr;
};

// A frame's title is drawn whole: every pixel of the title drawn on its own
// is there. Wine's own group box cuts the last glyph off ("Копирование"
// without its colon).
TEST(Win32Form1, FrameTitlesAreDrawnWhole) {
  WindowHarness harness;
  const HFONT font = harness.window().Font();
  for (const char* name : {"Frame1", "Frame2"}) {
    SCOPED_TRACE(name);
    HWND frame = harness.Control(name);
    const ScreenRect box = PlaceInParent(frame);
    Picture drawn(box.width, box.height);
    // The frame paints itself into the picture without being on the screen. The background is
    // asked for too, since a pixel left at 0 would count as ink.
    SendMessageW(frame, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(drawn.dc()), PRF_CLIENT | PRF_ERASEBKGND);

    const std::wstring title = WindowText(frame);
    const SIZE text = Extent(font, title);
    // The 8 extra columns catch a last glyph that reaches beyond the measured width.
    Picture alone(text.cx + 8, text.cy);
    RECT all{0, 0, text.cx + 8, text.cy};
    // The ground must be white before the text goes on it, or LeftmostInk would find ink at column
    // 0.
    FillRect(alone.dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ previous = SelectObject(alone.dc(), font);
    SetBkMode(alone.dc(), TRANSPARENT);
    TextOutW(alone.dc(), 0, 0, title.c_str(), static_cast<int>(title.size()));
    SelectObject(alone.dc(), previous);

    // Above the descenders and the frame's line.
    const int rows = text.cy - 3;
    // Aligns the two pictures by their first ink: if it is at column 9 in the frame and at column
    // 1 alone, shift is 8, and pixel x of the title is looked for at x + 8. This needs the frame
    // to have nothing dark left of its title in these rows.
    const int shift = drawn.LeftmostInk(rows) - alone.LeftmostInk(rows);
    int missing = 0;
    // Only x is shifted, so the title has to start at the frame's top row. Ink that the frame has
    // in addition is ignored; ink cut off at its edge counts as missing.
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < text.cx + 8; ++x)
        if (alone.Ink(x, y) && !drawn.Ink(x + shift, y)) ++missing;
    EXPECT_EQ(missing, 0);
  }
}

TEST(Win32Form1, InitialStates) {
  WindowHarness harness;
  const auto state = [&](const char* name) { return SendMessageW(harness.Control(name), BM_GETCHECK, 0, 0); };
  EXPECT_EQ(state("Check1"), BST_CHECKED);
  EXPECT_EQ(state("Check2"), BST_INDETERMINATE);
  EXPECT_EQ(state("Check3"), BST_CHECKED);
  EXPECT_EQ(state("Option1"), BST_CHECKED);
  EXPECT_EQ(reinterpret_cast<INT_PTR>(GetPropW(harness.Control("Option1"), L"index")), 1);
  // The button type is a number in the low bits and not a flag, so it is masked out and compared
  // whole. A BS_3STATE box does not change state by itself when clicked; the window has to set it.
  EXPECT_EQ(GetWindowLongW(harness.Control("Check2"), GWL_STYLE) & BS_TYPEMASK, BS_3STATE);
  for (const char* name : {"Command1", "Command2", "Command3"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(GetWindowLongW(harness.Control(name), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    // Dialog keyboard handling sends these two ids for Enter and Escape, so a button carrying one
    // could be pressed by a key meant for something else.
    EXPECT_NE(GetDlgCtrlID(harness.Control(name)), IDOK);
    EXPECT_NE(GetDlgCtrlID(harness.Control(name)), IDCANCEL);
  }
  EXPECT_EQ(ListView_GetItemCount(harness.Control("ListView1")), 0);
  // With this style the list stores no rows, only their count, and asks its parent for the text it
  // needs.
  EXPECT_TRUE(GetWindowLongW(harness.Control("ListView1"), GWL_STYLE) & LVS_OWNERDATA);

  // Sent as the system does when the pointer is over Label3, so the real pointer need not be
  // moved.
  SendMessageW(harness.window().Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(harness.Control("Label3")),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));

  // These checks have to wait for Show: IsWindowVisible is false for a child as long as any of its
  // parents is hidden.
  harness.window().Show();
  PumpMessages();
  EXPECT_EQ(GetFocus(), harness.Control("Command1"));
  EXPECT_TRUE(IsWindowVisible(harness.Control("Frame2")));
  EXPECT_TRUE(IsWindowVisible(harness.Control("Text2")));
}

TEST(Win32Form1, LoadDefaults) {
  WindowHarness harness;
  EXPECT_EQ(harness.Text("Text1"), ProgramFolder());
  EXPECT_EQ(harness.Text("Text2"), ProgramFolder() + L"\\OUTMP3");
  // Building the window is enough to open the address; nothing has been clicked yet.
  EXPECT_EQ(harness.openedAddresses, std::vector<std::wstring>{L"http://zorvint.example"});
  // The division is a whole-number one: 128 pixels for each column. This holds before the window
  // is shown; ResizeRule checks the widths that follow from the list's own size.
  for (int column = 0; column < 4; ++column) EXPECT_EQ(ColumnWidth(harness.Control("ListView1"), column), 513 / 4);
}

// Tab visits the controls in their designed order, into the frames and out.
TEST(Win32Form1, TabOrder) {
  WindowHarness harness;
  // The search for the next tab stop passes over hidden controls, so the window must be visible
  // first.
  harness.window().Show();
  const std::vector<std::string> expected{"Text1",  "Command2", "ListView1", "Option1", "Check1",
                                          "Check2", "Check3",   "Command3",  "Text2",   "Command1"};
  std::vector<std::string> visited;
  // Command1 is the last in the order, so the first step has to wrap round to Text1 and the tenth
  // arrives at Command1 again.
  HWND at = harness.Control("Command1");
  for (std::size_t step = 0; step < expected.size(); ++step) {
    // Asks for the next stop without moving the focus. It enters a frame only if that frame has
    // WS_EX_CONTROLPARENT; otherwise the controls inside would be missing from visited.
    at = GetNextDlgTabItem(harness.window().Handle(), at, FALSE);
    // Stays "?" when the step lands on a window that is no designed control, and the comparison
    // then fails.
    std::string name = "?";
    for (const zorvint::DesignedControl& control : zorvint::Controls())
      if (harness.Control(control.name) == at) name = control.name;
    visited.push_back(name);
  }
  EXPECT_EQ(visited, expected);
}

TEST(Win32Form1, ClicksShowAndHideTheCopyGroup) {
  WindowHarness harness;
  harness.window().Show();
  HWND frame2 = harness.Control("Frame2");
  harness.Click("Check1");
  EXPECT_EQ(SendMessageW(harness.Control("Check1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowVisible(frame2));
  EXPECT_FALSE(IsWindowVisible(harness.Control("Text2")));
  harness.Click("Check1");
  EXPECT_EQ(SendMessageW(harness.Control("Check1"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(IsWindowVisible(frame2));
  // Option1 shows the group even when it was already selected.
  harness.Click("Check1");
  EXPECT_FALSE(IsWindowVisible(frame2));
  harness.Click("Option1");
  EXPECT_TRUE(IsWindowVisible(frame2));
  // Option1 brings the group back but does not tick Check1, so a visible group does not imply a
  // checked box.
  EXPECT_EQ(SendMessageW(harness.Control("Check1"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST(Win32Form1, Check2ChangesNothingInTheWindow) {
  WindowHarness harness;
  harness.window().Show();
  std::vector<LRESULT> states;
  for (int click = 0; click < 3; ++click) {
    harness.Click("Check2");
    states.push_back(SendMessageW(harness.Control("Check2"), BM_GETCHECK, 0, 0));
  }
  // The box starts indeterminate, as InitialStates checks. The first click makes it checked, and
  // the next ones alternate without coming back to the third state.
  EXPECT_EQ(states, (std::vector<LRESULT>{BST_CHECKED, BST_UNCHECKED, BST_CHECKED}));
  EXPECT_TRUE(IsWindowVisible(harness.Control("Frame2")));
  EXPECT_EQ(SendMessageW(harness.Control("Check1"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(harness.Control("Check3"), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST(Win32Form1, Label3OpensTheSite) {
  WindowHarness harness;
  harness.window().Show();
  HWND label = harness.Control("Label3");
  // Press and release go straight to the label, at the same point in its own coordinates.
  SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
  SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(20, 5));
  PumpMessages();
  // The first address comes from building the window, the second from the click.
  EXPECT_EQ(harness.openedAddresses, (std::vector<std::wstring>{L"http://zorvint.example", L"http://zorvint.example"}));
}

// Outer width − 15 and outer height − 190, frame included; each column a
// quarter of the list less 2; nothing below 0, also when minimised.
TEST(Win32Form1, ResizeRule) {
  WindowHarness harness;
  harness.window().Show();
  HWND window = harness.window().Handle();
  HWND list = harness.Control("ListView1");
  // Measures the window anew at each call, so it serves every size below. An outer size of 631 by
  // 150 gives a list of 616 by 0, since 150 - 190 is below 0.
  const auto ruled = [&] {
    const ScreenRect outer = OuterRect(window);
    return ScreenRect{3, 150, std::max(0, outer.width - 15), std::max(0, outer.height - 190)};
  };
  EXPECT_EQ(PlaceInParent(list), ruled());
  const ScreenRect outer = OuterRect(window);
  const ScreenRect before = PlaceInParent(list);
  // Adding 0.5 before the cast rounds to the nearest pixel: a list 513 wide gives 126.25 and so
  // 126, one 515 wide gives 126.75 and so 127.
  EXPECT_EQ(ColumnWidth(list, 0), static_cast<int>(before.width / 4.0 - 2 + 0.5));
  std::vector<int> columns;
  for (int column = 0; column < 4; ++column) columns.push_back(ColumnWidth(list, column));

  SetWindowPos(window, nullptr, 0, 0, outer.width + 100, outer.height, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PlaceInParent(list), (ScreenRect{3, 150, before.width + 100, before.height}));
  // A quarter of 100 is exactly 25, so the rounding falls the same way as before and the
  // difference is exact.
  for (int column = 0; column < 4; ++column) EXPECT_EQ(ColumnWidth(list, column), columns[column] + 25);

  // As small as the system lets a window be: the list has no height left.
  SetWindowPos(window, nullptr, 0, 0, 100, 120, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(PlaceInParent(list), ruled());
  EXPECT_EQ(PlaceInParent(list).height, 0);
  // Read back from the list, because the system may keep the window wider than the 100 pixels
  // asked for.
  const int narrow = PlaceInParent(list).width;
  for (int column = 0; column < 4; ++column)
    EXPECT_EQ(ColumnWidth(list, column), std::max(0, static_cast<int>(narrow / 4.0 - 2 + 0.5)));

  // Back to the first size before minimising, so that the restored list can be compared with
  // before.
  SetWindowPos(window, nullptr, 0, 0, outer.width, outer.height, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(window, SW_MINIMIZE);
  PumpMessages();
  EXPECT_TRUE(IsIconic(window));
  const ScreenRect minimised = PlaceInParent(list);
  // The rule is applied to the outer size that the minimised window reports, and only width and
  // height are compared.
  EXPECT_EQ(std::make_pair(minimised.width, minimised.height), std::make_pair(ruled().width, ruled().height));
  ShowWindow(window, SW_RESTORE);
  PumpMessages();
  EXPECT_EQ(PlaceInParent(list), before);
}

// Cancelling the chooser gives an empty text, and the field takes it.
TEST(Win32Form1, ChooserFillsTheFields) {
  WindowHarness harness;
  harness.window().Show();
  // One answer for two clicks: Command2 uses it up, and Command3 gets the empty text of a
  // cancelled dialog. Text2 held a default folder until then, so its being empty shows that the
  // field was overwritten.
  harness.chooserAnswers = {L"D:\\Музыка ♫"};
  harness.Click("Command2");
  harness.Click("Command3");
  EXPECT_EQ(harness.Text("Text1"), L"D:\\Музыка ♫");
  EXPECT_EQ(harness.Text("Text2"), L"");
  // Both dialogs must belong to the main window, not to the button or the frame that was clicked
  // in.
  EXPECT_EQ(harness.chooserOwners, (std::vector<HWND>{harness.window().Handle(), harness.window().Handle()}));
}

}  // namespace

#include "ui/win32/form1.h"

#include <commctrl.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "run/flush_written.h"
#include "run/recode_run.h"
#include "ui/form/messages.h"
#include "ui/form/window_rules.h"
#include "ui/win32/container_frame.h"
#include "ui/win32/designed_font.h"
#include "ui/win32/wide_text.h"

namespace zorvint {
namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Ids start past IDOK and IDCANCEL, which Enter and Esc send: no control
// answers them.
constexpr int kFirstControlId = 100;
constexpr int kProgramIconId = 1;

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD extendedStyle;
};

ControlClass ClassFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::GroupBox:
      return {L"BUTTON", BS_GROUPBOX | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    case ControlKind::CheckBox:
      return {L"BUTTON", BS_3STATE | BS_MULTILINE | BS_VCENTER | WS_TABSTOP, 0};
    case ControlKind::OptionButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON | BS_MULTILINE | BS_VCENTER | WS_TABSTOP | WS_GROUP, 0};
    case ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 0};
    case ControlKind::TextField:
      return {L"EDIT", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE};
    case ControlKind::PushButton:
      return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0};
    case ControlKind::ReportList:
      return {WC_LISTVIEWW, LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS | WS_TABSTOP, WS_EX_CLIENTEDGE};
  }
  return {L"STATIC", 0, 0};
}

WPARAM ToButtonState(CheckState state) {
  switch (state) {
    case CheckState::Checked:
      return BST_CHECKED;
    case CheckState::Grayed:
      return BST_INDETERMINATE;
    case CheckState::Unchecked:
      break;
  }
  return BST_UNCHECKED;
}

CheckState FromButtonState(LRESULT state) {
  if (state == BST_CHECKED) return CheckState::Checked;
  return state == BST_INDETERMINATE ? CheckState::Grayed : CheckState::Unchecked;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

void RegisterOnce(WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (GetClassInfoExW(instance, Form1::kClassName, &windowClass)) return;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                                    GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = Form1::kClassName;
  RegisterClassExW(&windowClass);
}

}  // namespace

Form1::Form1(WindowServices services, RunFeedback::Clock clock)
    : services_(std::move(services)), clock_(std::move(clock)) {
  const INITCOMMONCONTROLSEX controls{sizeof controls,
                                      ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  RegisterOnce(Procedure);
  font_ = CreateDesignedFont();
  RECT outer{0, 0, kClientSize.width, kClientSize.height};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, 0);
  window_ = CreateWindowExW(0, kClassName, Wide(kWindowCaption).c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                            outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw std::runtime_error("the window could not be created");
  Form1Load();
}

Form1::~Form1() {
  if (window_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
  if (rowIcons_ != nullptr) ImageList_Destroy(rowIcons_);
  DeleteObject(font_);
}

void Form1::Show(int showCommand) {
  ShowWindow(window_, showCommand);
  UpdateWindow(window_);
  SetFocus(focus_ != nullptr ? focus_ : Control("Command1"));
}

HWND Form1::Control(std::string_view name) const {
  const auto controls = Controls();
  for (std::size_t k = 0; k < controls.size(); ++k)
    if (controls[k].name == name) return controls_[k];
  return nullptr;
}

LRESULT CALLBACK Form1::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Form1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return self->Dispatch(message, wParam, lParam);
}

LRESULT Form1::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreate();
      return 0;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY:
      return OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam) OnSize();
      break;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SETCURSOR:
      if (OnSetCursor(reinterpret_cast<HWND>(wParam))) return TRUE;
      break;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam) != WA_INACTIVE);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_NCDESTROY: {
      window_ = nullptr;
      controls_.assign(controls_.size(), nullptr);
      if (onClosed) onClosed();
      return 0;
    }
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void Form1::OnCreate() { CreateControls(); }

// In tab-index order, which is the order Tab visits them in a container.
void Form1::CreateControls() {
  const auto controls = Controls();
  controls_.assign(controls.size(), nullptr);
  for (std::size_t k = 0; k < controls.size(); ++k) {
    const DesignedControl& designed = controls[k];
    const ControlClass windowClass = ClassFor(designed.kind);
    HWND container = designed.container == kWindowName ? window_ : Control(designed.container);
    const Rect& place = designed.place;
    HWND control = CreateWindowExW(
        windowClass.extendedStyle, windowClass.name, Wide(CaptionText(designed)).c_str(),
        WS_CHILD | WS_VISIBLE | windowClass.style, place.left, place.top, place.width, place.height, container,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + k)), GetModuleHandleW(nullptr), nullptr);
    controls_[k] = control;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    switch (designed.kind) {
      case ControlKind::GroupBox:
        MakeContainer(control);
        break;
      case ControlKind::CheckBox:
      case ControlKind::OptionButton:
        SendMessageW(control, BM_SETCHECK, ToButtonState(designed.state), 0);
        break;
      case ControlKind::Label:
        SizeLabel(control, designed);
        break;
      default:
        break;
    }
    if (designed.arrayIndex >= 0)
      SetPropW(control, L"index", reinterpret_cast<HANDLE>(static_cast<INT_PTR>(designed.arrayIndex)));
  }
  HWND list = Control("ListView1");
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_LABELTIP);
  const int iconSize = GetSystemMetrics(SM_CXSMICON);
  rowIcons_ = ImageList_Create(iconSize, iconSize, ILC_COLOR32 | ILC_MASK, 1, 0);
  ImageList_AddIcon(rowIcons_, LoadIconW(nullptr, IDI_WARNING));
  ListView_SetImageList(list, rowIcons_, LVSIL_SMALL);
}

void Form1::SizeLabel(HWND label, const DesignedControl& designed) {
  HDC dc = GetDC(label);
  HGDIOBJ previous = SelectObject(dc, font_);
  const std::wstring text = Wide(CaptionText(designed));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(label, dc);
  SetWindowPos(label, nullptr, designed.place.left, designed.place.top, size.cx + kGlyphOverhang, metrics.tmHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form1::AddColumns() {
  HWND list = Control("ListView1");
  int index = 0;
  for (std::string_view caption : kColumnCaptions) {
    std::wstring text = Wide(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = text.data();
    column.iSubItem = index;
    ListView_InsertColumn(list, index, &column);
    ++index;
  }
}

void Form1::OnCommand(int id, int code) {
  const auto controls = Controls();
  const int index = id - kFirstControlId;
  if (index < 0 || static_cast<std::size_t>(index) >= controls.size()) return;
  const std::string_view name = controls[static_cast<std::size_t>(index)].name;
  if (code == BN_CLICKED) {  // also STN_CLICKED, which is 0 as well
    if (name == "Check1") Check1Click();
    if (name == "Check2") Check2Click();
    if (name == "Check3") Check3Click();
    if (name == "Option1") Option1Click(controls[static_cast<std::size_t>(index)].arrayIndex);
    if (name == "Command1") Command1Click();
    if (name == "Command2") Command2Click();
    if (name == "Command3") Command3Click();
    if (name == "Label3") Label3Click();
  }
}

LRESULT Form1::OnNotify(const NMHDR& header) {
  if (header.hwndFrom != Control("ListView1")) return 0;
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = const_cast<NMLVDISPINFOW&>(reinterpret_cast<const NMLVDISPINFOW&>(header)).item;
      if (item.iItem < 0 || static_cast<std::size_t>(item.iItem) >= rows_.size()) return 0;
      const Row& row = rows_[static_cast<std::size_t>(item.iItem)];
      if ((item.mask & LVIF_TEXT) && item.iSubItem >= 0 && item.iSubItem < 4)
        item.pszText = const_cast<wchar_t*>(row.columns[static_cast<std::size_t>(item.iSubItem)].c_str());
      if (item.mask & LVIF_IMAGE) item.iImage = row.failed ? 0 : I_IMAGENONE;
      return 0;
    }
    case LVN_GETINFOTIPW: {
      auto& tip = const_cast<NMLVGETINFOTIPW&>(reinterpret_cast<const NMLVGETINFOTIPW&>(header));
      if (tip.iItem < 0 || static_cast<std::size_t>(tip.iItem) >= rows_.size() || tip.cchTextMax <= 0) return 0;
      const Row& row = rows_[static_cast<std::size_t>(tip.iItem)];
      if (!row.failed) return 0;
      const std::wstring& reason = row.columns[1];
      const std::size_t length = std::min(reason.size(), static_cast<std::size_t>(tip.cchTextMax - 1));
      std::copy_n(reason.c_str(), length, tip.pszText);
      tip.pszText[length] = L'\0';
      return 0;
    }
    case NM_CUSTOMDRAW:
      return ListCustomDraw(const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
  }
  return 0;
}

// Failed rows in the colour both windows give them.
LRESULT Form1::ListCustomDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      if (draw.nmcd.dwItemSpec < rows_.size() && rows_[draw.nmcd.dwItemSpec].failed)
        draw.clrText = RGB(kFailedRowColour.red, kFailedRowColour.green, kFailedRowColour.blue);
      return CDRF_DODEFAULT;
  }
  return CDRF_DODEFAULT;
}

void Form1::OnSize() {
  if (loaded_) Form1Resize();
}

// Labels show their container's background.
LRESULT Form1::OnCtlColorStatic(HDC dc, HWND control) {
  const auto controls = Controls();
  for (std::size_t k = 0; k < controls.size(); ++k) {
    if (controls_[k] == control && controls[k].kind == ControlKind::Label) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
  }
  return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
}

bool Form1::OnSetCursor(HWND control) {
  if (control != Control("Label3")) return false;
  SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));
  return true;
}

// The focus comes back to the control that had it when the window was last
// left.
void Form1::OnActivate(bool active) {
  if (!active) {
    HWND focused = GetFocus();
    if (focused != nullptr && IsChild(window_, focused)) focus_ = focused;
    return;
  }
  SetFocus(focus_ != nullptr ? focus_ : Control("Command1"));
}

// A close asked for during a run stops the run after the current file and
// closes the window when it has ended.
void Form1::OnClose() {
  if (feedback_) {
    feedback_->Stop();
    closeWhenRunEnds_ = true;
    return;
  }
  DestroyWindow(window_);
}

void Form1::Form1Load() {
  OpenSite();
  AddColumns();
  HWND list = Control("ListView1");
  RECT place{};
  GetWindowRect(list, &place);
  const int columnWidth = LoadColumnWidth(place.right - place.left);
  for (int column = 0; column < 4; ++column) ListView_SetColumnWidth(list, column, columnWidth);
  const FolderFields fields = LoadDefaults(ProgramFolder());
  SetWindowTextW(Control("Text1"), fields.source.c_str());
  SetWindowTextW(Control("Text2"), fields.output.c_str());
  loaded_ = true;
}

void Form1::Form1Resize() {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const ListLayout layout = ListLayoutFor({outer.right - outer.left, outer.bottom - outer.top});
  HWND list = Control("ListView1");
  SetWindowPos(list, nullptr, 0, 0, layout.list.width, layout.list.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  for (int column = 0; column < 4; ++column) ListView_SetColumnWidth(list, column, layout.columnWidth);
}

void Form1::Check1Click() {
  SetState("Check1", StateAfterClick(State("Check1")));
  ShowWindow(Control("Frame2"), CopyGroupVisible(State("Check1")) ? SW_SHOW : SW_HIDE);
}

void Form1::Check2Click() { SetState("Check2", StateAfterClick(State("Check2"))); }

void Form1::Check3Click() { SetState("Check3", StateAfterClick(State("Check3"))); }

void Form1::Option1Click(int) { ShowWindow(Control("Frame2"), SW_SHOW); }

void Form1::Command1Click() {
  const RecodeOptions options = OptionsFromFields(TextOf("Text1"), TextOf("Text2"), State("Check1"), State("Check3"));
  RunWith([&] { FlushWritten(RecodeRun(options, *this), *this, [this](const auto& flush) { return Flush(flush); }); });
}

// The window takes no input while the run lasts: it is disabled, and
// messages are pumped only at the run's repaints.
void Form1::RunWith(const std::function<void()>& run) {
  if (feedback_) return;
  failedFiles_ = 0;
  EnableWindow(window_, FALSE);
  feedback_.emplace(clock_);
  run();
  ShowNewRows();
  progress_.reset();
  EnableWindow(window_, TRUE);
  const std::size_t filesInAll = feedback_->FilesInAll();
  feedback_.reset();

  if (failedFiles_ > 0)
    services_.showMessage(window_, MessageKind::Warning, Wide(FailedFilesText(failedFiles_, filesInAll)));
  if (closeWhenRunEnds_) {
    DestroyWindow(window_);
    return;
  }
  SetFocus(Control("Command1"));
}

void Form1::Command2Click() { SetWindowTextW(Control("Text1"), services_.chooseFolder(window_).c_str()); }

void Form1::Command3Click() { SetWindowTextW(Control("Text2"), services_.chooseFolder(window_).c_str()); }

void Form1::Label3Click() { OpenSite(); }

void Form1::OpenSite() { services_.openAddress(window_, Wide(SiteUrl())); }

void Form1::AddRow(const ListRow& row) {
  rows_.push_back({{Wide(row.Name), Wide(row.Title), Wide(row.Artist), Wide(row.Album)}, false});
}

void Form1::ShowCopyGroup(bool visible) { ShowWindow(Control("Frame2"), visible ? SW_SHOW : SW_HIDE); }

void Form1::RunFailed(const RunFailure& failure) {
  services_.showMessage(window_, MessageKind::Warning, Wide(RunFailureText(failure)));
}

void Form1::FileFailed(const FileFailure& failure) {
  rows_.push_back({{Wide(failure.name), Wide(FileFailureText(failure)), L"", L""}, true});
  ++failedFiles_;
}

bool Form1::Progress(std::size_t filesDone, std::size_t filesInAll) {
  if (!feedback_) return true;
  const RunFeedback::Step step = feedback_->Progress(filesDone, filesInAll);
  if (!step.repaint) return step.goOn;
  ShowNewRows();
  if (step.showDialog)
    progress_ = std::make_unique<ProgressWindow>(window_, font_, [this] {
      if (feedback_) feedback_->Stop();
    });
  if (progress_) progress_->Show(filesDone, filesInAll);
  PumpMessages();
  return feedback_ && !feedback_->Stopped();
}

std::error_code Form1::Flush(const std::function<std::error_code()>& flush) {
  if (!feedback_) return flush();
  ShowNewRows();
  bool saysFlushing = false;
  return feedback_->Flush(flush, [&](bool showDialog) {
    if (showDialog) progress_ = std::make_unique<ProgressWindow>(window_, font_, [] {});
    if (progress_ && !saysFlushing) {
      saysFlushing = true;
      progress_->ShowFlushing();
    }
    PumpMessages();
  });
}

// One LVM_SETITEMCOUNT per repaint: one per row would cost the list
// milliseconds a row.
void Form1::ShowNewRows() {
  if (rowsShown_ == rows_.size()) return;
  rowsShown_ = rows_.size();
  ListView_SetItemCountEx(Control("ListView1"), static_cast<int>(rowsShown_), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
  InvalidateRect(Control("ListView1"), nullptr, FALSE);
}

void Form1::PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (progress_ && IsDialogMessageW(progress_->Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

CheckState Form1::State(std::string_view name) const {
  return FromButtonState(SendMessageW(Control(name), BM_GETCHECK, 0, 0));
}

void Form1::SetState(std::string_view name, CheckState state) {
  SendMessageW(Control(name), BM_SETCHECK, ToButtonState(state), 0);
}

std::wstring Form1::TextOf(std::string_view name) const { return WindowText(Control(name)); }

}  // namespace zorvint
